/*
 * Runs the DOS file calls of the model against real files in temporary folders, then checks the
 * program segment that the model builds in its memory. Each test makes its own host::LinuxPc, so
 * open handles, output sinks and the command line do not carry over. Open, read, write and seek
 * return a value together with an error code, and where the effect on disk matters the tests also
 * look at the folder through the host's own calls. The segment tests read raw bytes at fixed
 * offsets, because that is where DOS programs find them.
 */
#include "host/linux/linux_pc.h"
#include "pc/host_services.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pc;

namespace {

// Reads on from the handle's current position, so a caller seeks first to choose the start. An
// error ends the loop just as the end of the file does, so a failed read shows only as missing
// text.
std::string read_all(PcModel& m, uint16_t handle) {
    std::string out;
    char buffer[1000];
    for (;;) {
        CountResult got = m.dos_read(handle, buffer, sizeof buffer);
        if (!got.ok() || got.count == 0)
            return out;
        out.append(buffer, got.count);
    }
}

}  // namespace

TEST(DosFiles, CreateWriteSeekAndReadBack) {
    TempFolder dir;
    host::LinuxPc m;
    HandleResult created = m.dos_create(dir.file("out.txt").c_str());
    ASSERT_TRUE(created.ok());
    // DOS gives handles 0 to 4 to the standard devices, so a file gets 5 or more.
    EXPECT_GE(created.handle, 5);
    EXPECT_EQ(m.dos_write(created.handle, "hello world", 11).count, 11u);
    EXPECT_EQ(m.dos_seek(created.handle, DOS_SEEK_FROM_START, 6).position, 6u);
    EXPECT_EQ(read_all(m, created.handle), "world");
    EXPECT_EQ(m.dos_seek(created.handle, DOS_SEEK_FROM_END, -5).position, 6u);
    EXPECT_EQ(m.dos_seek(created.handle, DOS_SEEK_FROM_CURRENT, -2).position, 4u);
    // The position is 4, and 4 - 10 lies before the start of the file: an error, not a stop at 0.
    EXPECT_EQ(m.dos_seek(created.handle, DOS_SEEK_FROM_CURRENT, -10).error, DOS_SEEK_ERROR);
    EXPECT_EQ(m.dos_seek(created.handle, 3, 0).error, DOS_INVALID_FUNCTION);
    m.dos_seek(created.handle, DOS_SEEK_FROM_START, 5);
    EXPECT_TRUE(m.dos_write(created.handle, "", 0).ok());  // writing nothing cuts the file here
    // A seek to the end gives the length: 5 of the 11 bytes are left.
    EXPECT_EQ(m.dos_seek(created.handle, DOS_SEEK_FROM_END, 0).position, 5u);
    EXPECT_EQ(m.dos_close(created.handle), DOS_OK);
    EXPECT_EQ(m.dos_close(created.handle), DOS_INVALID_HANDLE);
}

TEST(DosFiles, OpenModesAndTheirErrors) {
    TempFolder dir;
    std::string path = dir.write("a.txt", "abc");
    host::LinuxPc m;
    HandleResult reader = m.dos_open(path.c_str(), DOS_ACCESS_READ);
    ASSERT_TRUE(reader.ok());
    EXPECT_EQ(m.dos_write(reader.handle, "x", 1).error, DOS_ACCESS_DENIED);
    HandleResult both = m.dos_open(path.c_str(), DOS_ACCESS_READ_WRITE);
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(m.dos_write(both.handle, "X", 1).count, 1u);
    // The two handles keep separate positions: the reader still stands at 0 after the write
    // through the other one, so it sees all three bytes.
    EXPECT_EQ(read_all(m, reader.handle), "Xbc");  // no stale read-ahead
    EXPECT_EQ(m.dos_open(path.c_str(), 5).error, DOS_INVALID_ACCESS);
    EXPECT_EQ(m.dos_open(dir.file("none.txt").c_str(), 0).error, DOS_FILE_NOT_FOUND);
    // Here a folder on the way is missing, not just the last name, and DOS has a separate code for
    // that.
    EXPECT_EQ(m.dos_open(dir.file("no/none.txt").c_str(), 0).error, DOS_PATH_NOT_FOUND);
    EXPECT_EQ(m.dos_open(dir.path().c_str(), 0).error, DOS_ACCESS_DENIED);
    EXPECT_EQ(m.dos_open("", 0).error, DOS_FILE_NOT_FOUND);
    EXPECT_EQ(m.dos_read(77, nullptr, 0).error, DOS_INVALID_HANDLE);
}

TEST(DosFiles, DevicesAndFifosAreRefusedWithoutWaiting) {
    TempFolder dir;
    std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host::LinuxPc m;
    // A blocking open for reading would wait until someone opens the other end. Nobody does, so
    // the test would hang.
    EXPECT_EQ(m.dos_open(fifo.c_str(), 0).error, DOS_ACCESS_DENIED);
    EXPECT_EQ(m.dos_open("/dev/zero", 0).error, DOS_ACCESS_DENIED);
    EXPECT_EQ(m.open_file_count(), 0);
}

TEST(DosFiles, NamesResolveIgnoringTheCaseOfLettersOnly) {
    TempFolder dir;
    std::filesystem::create_directory(dir.file("Docs"));
    dir.write("Docs/readme.txt", "r");
    dir.write("Docs/\xe9t\xe9.txt", "e");
    host::LinuxPc m;
    std::string upper = dir.path() + "/DOCS/README.TXT";
    EXPECT_EQ(m.files().resolve_name(upper.c_str()), dir.file("Docs/readme.txt"));
    EXPECT_TRUE(m.dos_open(upper.c_str(), 0).ok());
    std::string backslashed = dir.path() + "/docs\\README.txt";
    EXPECT_TRUE(m.dos_open(backslashed.c_str(), 0).ok());
    // Bytes above 7Fh are not letters: \xc9 does not match \xe9.
    std::string accented = dir.path() + "/DOCS/\xc9T\xc9.TXT";
    // DOCS, T and .TXT would match without regard to case, so the two bytes above 7Fh alone cause
    // the refusal.
    EXPECT_EQ(m.dos_open(accented.c_str(), 0).error, DOS_FILE_NOT_FOUND);
    // A created file keeps an existing entry's spelling.
    HandleResult created = m.dos_create(upper.c_str());
    ASSERT_TRUE(created.ok());
    EXPECT_FALSE(std::filesystem::exists(dir.file("Docs/README.TXT")));
}

TEST(DosFiles, VanishedFileStillReadsThroughItsHandle) {
    TempFolder dir;
    std::string path = dir.write("gone.txt", "still here");
    host::LinuxPc m;
    HandleResult h = m.dos_open(path.c_str(), 0);
    ASSERT_TRUE(h.ok());
    // Linux keeps the data of a removed file while a descriptor is open on it, so the read must
    // not go back to the name.
    std::filesystem::remove(path);
    EXPECT_EQ(read_all(m, h.handle), "still here");
}

TEST(DosFiles, ReadAheadGivesTheSameBytesAsTheFile) {
    TempFolder dir;
    std::string content;
    // The i / 13 term stretches the pattern: it repeats every 169 bytes instead of every 26, so a
    // misplaced piece is unlikely to look right.
    for (int i = 0; i < 700000; ++i)
        content += static_cast<char>('a' + (i * 7 + i / 13) % 26);
    std::string path = dir.write("big.txt", content);
    host::LinuxPc m;
    HandleResult h = m.dos_open(path.c_str(), 0);
    ASSERT_TRUE(h.ok());
    std::string got;
    std::vector<char> buffer(300000);
    const uint32_t sizes[] = {1, 4096, 333, 65535, 300000, 17};
    for (int step = 0; got.size() < content.size(); ++step) {
        CountResult r = m.dos_read(h.handle, buffer.data(), sizes[step % 6]);
        ASSERT_TRUE(r.ok());
        // An early end of the file would otherwise loop forever; the comparison at the end then
        // reports the missing bytes.
        if (r.count == 0)
            break;
        got.append(buffer.data(), r.count);
        if (step == 3) {  // jump back and read again
            // After full reads of 1, 4096, 333 and 65535 bytes the position is 69965, and this
            // moves it to 68965. The step counts from what the caller has read, not from how far a
            // read-ahead has got in the file.
            m.dos_seek(h.handle, DOS_SEEK_FROM_CURRENT, -1000);
            got.resize(got.size() - 1000);
        }
    }
    EXPECT_EQ(got, content);
}

TEST(DosFiles, StandardOutputAndPrinterGoToTheirSinks) {
    host::LinuxPc m;
    std::string out, printed;
    m.set_standard_output([&](const uint8_t* b, size_t n) {
        out.append(reinterpret_cast<const char*>(b), n);
        return true;
    });
    m.set_printer([&](const uint8_t* b, size_t n) {
        printed.append(reinterpret_cast<const char*>(b), n);
        return true;
    });
    EXPECT_EQ(m.dos_write(DOS_STANDARD_OUTPUT, "hi\r\n", 4).count, 4u);
    EXPECT_EQ(m.dos_write(DOS_STANDARD_PRINTER, "line\r\n", 6).count, 6u);
    EXPECT_EQ(out, "hi\r\n");
    EXPECT_EQ(printed, "line\r\n");
    m.set_printer([](const uint8_t*, size_t) { return false; });
    EXPECT_EQ(m.dos_write(DOS_STANDARD_PRINTER, "x", 1).error, DOS_WRITE_FAULT);
}

TEST(DosFiles, ReplacedFileKeepsItsModeAndLeavesNothingBeside) {
    TempFolder dir;
    std::string original = dir.write("prog", "old");
    // This mode differs from the 0600 passed below, so the check can tell a kept mode from a newly
    // set one.
    chmod(original.c_str(), 0751);
    host::LinuxPc m;
    const uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_TRUE(replace_file(m, original.c_str(), bytes, 3, 0600));
    HandleResult h = m.dos_open(original.c_str(), 0);
    EXPECT_EQ(read_all(m, h.handle), "new");
    struct stat st {};
    ASSERT_EQ(stat(original.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
    // A new name gets the mode asked for.
    std::string fresh = dir.file("fresh");
    ASSERT_TRUE(replace_file(m, fresh.c_str(), bytes, 3, 0640));
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The two entries are prog and fresh; a leftover working copy would be a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_EQ(m.dos_create_new(original.c_str()).error, DOS_FILE_EXISTS);
    EXPECT_EQ(m.dos_delete(original.c_str()), DOS_OK);
    EXPECT_EQ(m.dos_delete(original.c_str()), DOS_FILE_NOT_FOUND);
}

// A disk that fills up during the copy (here a file size limit): the old
// file stays whole and no copy is left.
TEST(DosFiles, ReplacingOnAFullDiskLeavesTheOldFileAndNoCopy) {
    TempFolder dir;
    std::string original = dir.write("prog", "old");
    // The limit is set in a child process because an ordinary process cannot raise a lowered hard
    // limit again, and later tests would run into it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit {
            4096, 4096
        };
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error instead, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        host::LinuxPc m;
        std::vector<uint8_t> bytes(100000, 'n');
        // Exit code 0 means the replacement failed as expected, 3 that it went through, and 2
        // above that the limit could not be set. _exit keeps the child out of the parent's
        // remaining tests and cleanup.
        _exit(replace_file(m, original.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), 0644) ? 3
                                                                                                         : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    host::LinuxPc m;
    HandleResult h = m.dos_open(original.c_str(), 0);
    EXPECT_EQ(read_all(m, h.handle), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DosFiles, HandlesRunOutWithCodeFour) {
    TempFolder dir;
    std::string path = dir.write("a", "a");
    host::LinuxPc m;
    int opened = 0;
    for (;; ++opened) {
        HandleResult h = m.dos_open(path.c_str(), 0);
        if (!h.ok()) {
            EXPECT_EQ(h.error, DOS_TOO_MANY_OPEN_FILES);
            break;
        }
        // No handle is closed, so this bound also ends the loop if the handles never run out.
        ASSERT_LE(h.handle, 0xFF);
    }
    EXPECT_GT(opened, 21);
}

TEST(ProgramSegment, CommandTailAndArgumentSpans) {
    host::LinuxPc m;
    m.set_command_line({"my file.txt", "/f", "x"});
    const uint8_t* psp = m.memory(m.psp_segment());
    std::string tail(reinterpret_cast<const char*>(psp + 0x81), 18);
    EXPECT_EQ(tail, " my file.txt /f x\r");
    // The length byte counts the leading space but not the closing CR: 1 + 11 + 1 + 2 + 1 + 1 =
    // 17.
    EXPECT_EQ(psp[0x80], 17);
    ASSERT_EQ(m.arguments().size(), 3u);
    EXPECT_EQ(m.arguments()[0].offset, 0x82);
    EXPECT_EQ(m.arguments()[0].length, 11);
    EXPECT_EQ(m.arguments()[1].offset, 0x82 + 12);
    m.set_command_line({});
    EXPECT_EQ(psp[0x81], 0x0D);
}

TEST(ProgramSegment, LongTailIsNotCutAt126) {
    host::LinuxPc m;
    std::string path(400, 'p');
    m.set_command_line({path, "keys"});
    const uint8_t* psp = m.memory(m.psp_segment());
    EXPECT_EQ(psp[0x81 + 1 + 400 + 5], 0x0D);
    // The tail is 406 bytes long, more than a byte can hold, so the count stops at 255 and only
    // the CR marks the true end.
    EXPECT_EQ(psp[0x80], 255);
}

TEST(ProgramSegment, ArgumentsBeyondTheTailAreLeftOutAtItsEnd) {
    host::LinuxPc m;
    m.set_command_line({"notes.txt", std::string(70000, 'x'), "/R"});
    const uint8_t* psp = m.memory(m.psp_segment());
    ASSERT_EQ(m.arguments().size(), 3u);
    EXPECT_EQ(m.arguments()[0].form, pc::ArgumentForm::AS_GIVEN);
    // The 70000 bytes cannot fit in a 64 KB segment. The short /R after them is left out too, and
    // both spans are empty and point at the CR behind notes.txt.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(m.arguments()[i].form, pc::ArgumentForm::LEFT_OUT);
        EXPECT_EQ(m.arguments()[i].length, 0);
        EXPECT_EQ(m.arguments()[i].offset, 0x82 + 9);
    }
    EXPECT_EQ(psp[0x82 + 9], 0x0D);
}

TEST(ProgramSegment, EnvironmentEndsWithTheProgramPath) {
    host::LinuxPc m;
    m.set_environment({"A=1", "PATH=/bin"}, "/usr/local/bin/tintary");
    const uint8_t* psp = m.memory(m.psp_segment());
    uint16_t env = static_cast<uint16_t>(psp[0x2C] | psp[0x2D] << 8);
    EXPECT_EQ(env, m.environment_segment());
    // The strings take 4 and 10 bytes with their NULs, so the empty string that ends the list is
    // at 14, the count word at 15 and the program path at 17.
    const char* e = reinterpret_cast<const char*>(m.memory(env));
    EXPECT_STREQ(e, "A=1");
    EXPECT_STREQ(e + 4, "PATH=/bin");
    EXPECT_EQ(e[14], 0);
    EXPECT_EQ(e[15], 1);
    EXPECT_STREQ(e + 17, "/usr/local/bin/tintary");
}

TEST(ProgramSegment, ExitRecordsTheCode) {
    host::LinuxPc m;
    EXPECT_FALSE(m.exited());
    m.dos_exit(1);
    EXPECT_TRUE(m.exited());
    EXPECT_EQ(m.exit_code(), 1);
}
