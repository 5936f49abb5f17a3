// The built tintkit on real files: the console bytes it writes to a pipe,
// its exit code, and a new viewer made from the build's Linux skeleton that
// starts as a program.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "end_to_end.h"
#include "run_program.h"
#include "settings/image_builder.h"
#include "support/customizer_head.h"

namespace {

namespace fs = std::filesystem;

using e2e::Finished;
using e2e::run_program;

// A file that cannot be opened gives an empty vector, not an error, so callers check the size or
// compare the whole content.
std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TintkitRun : public e2e::EndToEnd {
  protected:
    TintkitRun() : e2e::EndToEnd("tintkit-e2e", {{}, {"tintkit"}, false}) {}
    const fs::path tintkit_ = fs::path(TINTARAY_BUILD_DIR) / "tintkit";
};

// The settings file is good up to its ninth and last line, where 31 is one past the allowed 0-30.
// The run therefore echoes all nine values, then ends with the range message and exit code 1.
TEST_F(TintkitRun, PipedRunWritesTheExactBytesAndExitCode) {
    const std::string cus = (folder_ / "mine.cus").string();
    std::ofstream(cus, std::ios::binary)
        << "2\r\nN/W+,W+/C,C+/N\r\nD\r\nN\r\n8,2\r\n8\r\n2\r\nTINTARY.DOC\r\n31\r\n";
    const std::string skl = (folder_ / "none.skl").string();
    std::ofstream(skl, std::ios::binary) << "not a skeleton";
    const std::string out = (folder_ / "out").string();
    const Finished finished = run_program({tintkit_.string(), cus, skl, out}, "Y");
    EXPECT_EQ(finished.exit_code, 1);
    // The blank after each \x10 also ends the hex escape: a digit or a letter from A to F directly
    // behind it would be read as part of the number.
    EXPECT_EQ(finished.output,
              test_support::customizer_head(cus, skl, out) +
                  " HU\x10 2\r\n DC\x10 N/W+,W+/C,C+/N\r\n CC\x10 D\r\n #R\x10 N\r\n FL\x10 8,2\r\n"
                  " TS\x10 8\r\n SC\x10 2\r\n DF\x10 TINTARY.DOC\r\n #P\x10 31\r\n"
                  "\r\n\aNumber of string patterrns must be in the range 0-30!\r\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(TintkitRun, EndOfInputAnswersNo) {
    // The program's own file serves as both settings file and skeleton, as it is sure to exist;
    // the empty input leaves the first question without an answer.
    const Finished finished = run_program(
        {tintkit_.string(), tintkit_.string(), tintkit_.string(), (folder_ / "out").string()}, "");
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_FALSE(fs::exists(folder_ / "out"));
}

TEST_F(TintkitRun, FolderThatMayNotBeWrittenKeepsItsFile) {
    // The folder of the output belongs to someone else: as root the run is
    // made as nobody, otherwise the folder is made read-only.
    const fs::path skeleton = fs::path(TINTARAY_BUILD_DIR) / "TINTARY.SKL";
    if (!fs::exists(skeleton))
        GTEST_SKIP() << "the build made no skeleton";
    const fs::path cus = fs::path(TINTARAY_SOURCE_DIR) / "delivered" / "TINTARY.CUS";
    const fs::path locked = folder_ / "locked";
    fs::create_directory(locked);
    std::ofstream(locked / "out", std::ios::binary) << "keep me";
    std::vector<std::string> argv;
    // Root is not held back by permission bits, so read-only alone would prove nothing there.
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "no setpriv to run as nobody";
        // The other user must still pass through this folder to reach the locked one, which stays
        // root's.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        // Without write permission no entry can be added, renamed or removed, yet the file inside
        // stays writable to its owner. An overwrite in place would thus succeed and be caught by
        // the content check below.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string out = (locked / "out").string();
    argv.insert(argv.end(), {tintkit_.string(), cus.string(), skeleton.string(), out});
    // The second Y answers the overwrite question, which comes up only because the output file is
    // already there.
    const Finished finished = run_program(argv, "YY");
    // Given back before the checks, since a failing ASSERT leaves the test at once and the folder
    // could then not be emptied.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(finished.exit_code, 1) << finished.output;
    EXPECT_NE(finished.output.find("\aOutput file already exists. Overwrite it?  Y or N ...\r\n\r\n"),
              std::string::npos);
    const std::string tail = "\r\n\r\n\aOutput Tintaray file could not be created/written to!\r\n";
    // Guards the subtraction below: with a shorter output the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(finished.output.size(), tail.size()) << finished.output;
    EXPECT_EQ(finished.output.substr(finished.output.size() - tail.size()), tail);
    EXPECT_EQ(read_bytes(locked / "out"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // Exactly one entry means that no half-made or temporary file is left beside the kept one.
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

TEST_F(TintkitRun, DeliveredFileOnTheBuildSkeletonMakesARunnableViewer) {
    const fs::path skeleton = fs::path(TINTARAY_BUILD_DIR) / "TINTARY.SKL";
    if (!fs::exists(skeleton))
        GTEST_SKIP() << "the build made no skeleton";
    const fs::path cus = fs::path(TINTARAY_SOURCE_DIR) / "delivered" / "TINTARY.CUS";
    const fs::path out = folder_ / "myview";
    const Finished finished =
        run_program({tintkit_.string(), cus.string(), skeleton.string(), out.string()}, "Y");
    ASSERT_EQ(finished.exit_code, 0) << finished.output;
    EXPECT_NE(
        finished.output.find("\r\n\r\nCustomization Complete - New Tintaray file has been created!\r\n"),
        std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    const std::vector<std::uint8_t> viewer = read_bytes(out);
    // The four magic bytes of an ELF program are indexed next, so the size must be known first.
    ASSERT_GT(viewer.size(), 4u);
    EXPECT_EQ(viewer[0], 0x7F);
    EXPECT_EQ(viewer[1], 'E');
    EXPECT_EQ(viewer[2], 'L');
    EXPECT_EQ(viewer[3], 'F');
    const auto block_at = settings::find_block(viewer);
    ASSERT_TRUE(block_at.has_value());
    // The span has a fixed length of 42 and owns nothing: that many bytes must follow the offset,
    // and the vector must outlive it.
    const settings::SettingsBlock block =
        settings::read_block(std::span<const std::uint8_t, 42>(viewer.data() + *block_at, 42));
    // These three values belong to the delivered settings file and change with it.
    EXPECT_EQ(block.pattern_count, 16);
    EXPECT_EQ(block.hue_state, 2);
    EXPECT_EQ(block.text_attr, 0xF0);
    const auto reference_at = settings::find_file_slot_reference(viewer);
    ASSERT_TRUE(reference_at.has_value());
    // The reference is stored low byte first: bytes 34 12 would give 0x1234.
    EXPECT_EQ(viewer[*reference_at] | (viewer[*reference_at + 1] << 8), block.file_slot_table_offset);
    EXPECT_EQ(block.file_slot_table_offset, settings::file_slot_table_offset_for(block.pattern_bytes));

    // The new file is a program the system starts: with its output no
    // terminal the viewer copies its input there instead of drawing a
    // screen, and ends.
    const Finished started = run_program({out.string()}, "piped through\n");
    EXPECT_EQ(started.exit_code, 0);
    EXPECT_EQ(started.output, "piped through\n");
}

}  // namespace
