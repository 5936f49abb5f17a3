// The spool of input that arrives while it is shown: nothing is read from
// the source until asked, never more than asked, every byte is kept as it
// came (NUL and invalid UTF-8 too), and a full disk keeps what arrived.
#include "host/linux/input_spool.h"
#include "host/linux/linux_drive.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A pipe whose write end the test holds; its read end becomes the spool's.
struct Pipe {
    Pipe() {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read_end = ends[0];
        write_end = ends[1];
    }
    ~Pipe() { close_writer(); }
    void write_bytes(const std::string& bytes) {
        // The write blocks when the pipe is full, and the same thread does the reading, so a test
        // may write only what the pipe holds at once. The largest write here is 10,000 bytes,
        // below the usual 65,536 of Linux.
        EXPECT_EQ(write(write_end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void close_writer() {
        if (write_end >= 0)
            close(write_end);
        // The destructor calls this again after a test has closed the writer; with -1 stored it
        // does nothing, and a descriptor number reused in between is left alone.
        write_end = -1;
    }
    int read_end = -1;
    int write_end = -1;
};

// $TMPDIR set for the length of a test.
class TemporaryFolderSetting {
  public:
    explicit TemporaryFolderSetting(const std::string& folder) {
        const char* old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        // had_ tells an unset variable from an empty one, so the destructor knows whether to
        // restore or remove it.
        old_ = had_ ? old : "";
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetting() {
        if (had_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    bool had_ = false;
    std::string old_;
};

std::string kept(const host::InputSpool& spool) {
    std::string bytes(spool.length(), '\0');
    pc::CountResult read = spool.read_at(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
    // Cut to the count really read, so a short read gives a shorter string instead of a tail of
    // NULs.
    bytes.resize(read.count);
    return bytes;
}

TEST(InputSpool, ReadsNothingUntilAskedAndNoMoreThanAsked) {
    TempFolder folder;
    TemporaryFolderSetting tmpdir(folder.path());
    Pipe pipe;
    auto spool = host::InputSpool::open(pipe.read_end);
    ASSERT_TRUE(spool);
    pipe.write_bytes(std::string(10000, 'y'));
    EXPECT_EQ(spool->length(), 0u);

    pc::ReadOnResult first = spool->read_on(1840, 0);
    EXPECT_EQ(first.added, 1840u);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(spool->length(), 1840u);
    // The spool is unlinked: nothing is left in the folder to clean up.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // Asks for 1 MiB with 8,160 bytes left in the pipe: the call returns what is there instead of
    // holding out for the full amount.
    pc::ReadOnResult rest = spool->read_on(1u << 20, 0);
    EXPECT_EQ(rest.added, 10000u - 1840u);
    EXPECT_FALSE(rest.ended) << "the writer is still there";
    pc::ReadOnResult nothing_yet = spool->read_on(1u << 20, 0);
    EXPECT_EQ(nothing_yet.added, 0u);
    EXPECT_FALSE(nothing_yet.ended);
    pipe.close_writer();
    // A pipe reports its end only when it is drained and its last write end is closed. Before that
    // an empty pipe means "nothing yet", which is why the call above adds 0 bytes without ending.
    EXPECT_TRUE(spool->read_on(1u << 20, 100).ended);
    EXPECT_EQ(kept(*spool), std::string(10000, 'y'));
}

TEST(InputSpool, KeepsNulAndInvalidUtf8BytesAsTheyCame) {
    TempFolder folder;
    TemporaryFolderSetting tmpdir(folder.path());
    Pipe pipe;
    auto spool = host::InputSpool::open(pipe.read_end);
    ASSERT_TRUE(spool);
    // The length is given because a plain literal would stop at the NUL. The last byte, 1Ah, is
    // the DOS end-of-file mark and is kept as data like the others.
    const std::string bytes("a\0b\xff\xfe\xc3(\xe2\x82\r\n\x1a", 12);
    pipe.write_bytes(bytes);
    pipe.close_writer();
    // The end may be reported by a later call than the one that brings the last bytes, so the loop
    // goes on until it is.
    while (!spool->read_on(4096, 100).ended) {
    }
    EXPECT_EQ(kept(*spool), bytes);
}

TEST(InputSpool, AHandleSeesARegularFileThatGrowsAndMayNotBeWritten) {
    TempFolder folder;
    TemporaryFolderSetting tmpdir(folder.path());
    Pipe pipe;
    host::LinuxDrive drive;
    auto spool = host::InputSpool::open(pipe.read_end);
    ASSERT_TRUE(spool);
    // The drive takes over the spool here; from now on the test reaches it only through the file
    // it opens.
    drive.serve_input("(STDIN)", std::move(spool));
    std::unique_ptr<pc::DriveFile> file;
    ASSERT_EQ(drive.open("(STDIN)", pc::DOS_ACCESS_READ, file), pc::DOS_OK);
    std::unique_ptr<pc::DriveFile> for_writing;
    EXPECT_EQ(drive.open("(STDIN)", pc::DOS_ACCESS_READ_WRITE, for_writing), pc::DOS_ACCESS_DENIED);

    EXPECT_EQ(file->seek(pc::DOS_SEEK_FROM_END, 0).position, 0u);
    pipe.write_bytes("one\ntwo\n");
    EXPECT_EQ(file->read_on(4, 100).added, 4u);
    // The end is at 4 although "two\n" is already in the pipe: the size counts what read_on has
    // stored, not what waits at the source.
    EXPECT_EQ(file->seek(pc::DOS_SEEK_FROM_END, 0).position, 4u);
    EXPECT_EQ(file->read_on(100, 100).added, 4u);
    EXPECT_EQ(file->seek(pc::DOS_SEEK_FROM_START, 4).position, 4u);
    // Zeroed and larger than the 4 bytes read, so that text is a terminated string below.
    char text[16] = {};
    EXPECT_EQ(file->read(text, sizeof text).count, 4u);
    EXPECT_EQ(std::string(text), "two\n");
    EXPECT_EQ(file->write("x", 1).error, pc::DOS_ACCESS_DENIED);
}

// A spool on a file system of 64 KB (a tmpfs mounted here; skipped where
// mounting is not allowed).
TEST(InputSpool, AFullDiskKeepsWhatArrivedAndEndsTheInputThere) {
    TempFolder folder;
    if (mount("tintaray-full", folder.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    {
        // Set before the spool is opened, so that its bytes are stored on the small mount.
        TemporaryFolderSetting tmpdir(folder.path());
        Pipe pipe;
        auto spool = host::InputSpool::open(pipe.read_end);
        ASSERT_TRUE(spool);
        std::string arrived;
        pc::ReadOnResult result;
        // 100 blocks of 4,096 bytes are 409,600, far more than the 64 KB mount holds, so the loop
        // is ended by the failed store. The letter changes with each block, which makes a lost or
        // repeated block visible in the comparison.
        for (int i = 0; i < 100 && !result.store_failed; ++i) {
            const std::string block(4096, static_cast<char>('a' + i % 26));
            pipe.write_bytes(block);
            arrived += block;
            result = spool->read_on(1u << 20, 100);
        }
        EXPECT_TRUE(result.store_failed);
        EXPECT_TRUE(result.ended);
        EXPECT_GT(spool->length(), 0u);
        // The block that met the limit is counted in arrived but did not fit whole, so the spool
        // is shorter, and what it holds must be an exact prefix of what was sent.
        EXPECT_LT(spool->length(), arrived.size());
        EXPECT_EQ(kept(*spool), arrived.substr(0, spool->length()));
        EXPECT_TRUE(spool->read_on(1u << 20, 0).store_failed) << "and stays so";
    }
    // Comes after the inner block, which has closed the spool by then: a file system with an open
    // file on it cannot be unmounted.
    umount(folder.path().c_str());
}

}  // namespace
