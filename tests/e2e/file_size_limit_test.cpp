// Under a limit on the size of files (`ulimit -f`), a write that would pass
// it fails as a full disk does: the viewer's save leaves its program file
// and no copy, the spool of standard input ends with its message, tintkit
// says its output could not be written; none is killed by SIGXFSZ, and the
// terminal is given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "end_to_end.h"
#include "pane.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr char LEGEND_END[] = "B(ookmark) Q(uit) ?=Help";
// 100 blocks of 1,024 bytes: far less than a viewer's program file.
constexpr char LIMIT[] = "ulimit -f 100; ";

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t copies_in(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().rfind("TT_", 0) == 0 ? 1 : 0;
    return count;
}

class FileSizeLimit : public e2e::EndToEnd {
  protected:
    FileSizeLimit() : e2e::EndToEnd("tintary-fsize") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        std::ofstream(folder_ / "notes.txt") << "a short note\n";
    }
    // Runs the shell command line in a pane that stays after it ends.
    void start(e2e::Pane& pane, const std::string& command) {
        pane.start("TINTARY_COLOR=Y; export TINTARY_COLOR; " + command + "; echo \"rc=$?\"; sleep 60");
    }
    // The command's exit code once it has ended, and the alternate screen
    // left.
    void expect_ended_well(e2e::Pane& pane) {
        ASSERT_TRUE(pane.wait_for("rc=", -1, 10000)) << pane.dump();
        EXPECT_TRUE(pane.wait_for("rc=0", -1, 100)) << pane.dump();
        EXPECT_EQ(pane.format("#{alternate_on}"), "0");
        EXPECT_EQ(pane.format("#{cursor_flag}"), "1");
    }
};

// The colour question, answered by the environment, is saved at the end:
// the copy cannot be written whole, so the old program file stays.
TEST_F(FileSizeLimit, TheViewersSaveFailsAndLeavesItsProgramFileAndNoCopy) {
    const std::string before = bytes_of(folder_ / "tintary");
    e2e::Pane pane(folder_, 25);
    start(pane, std::string("(") + LIMIT + "exec ./tintary notes.txt)");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    expect_ended_well(pane);
    EXPECT_EQ(bytes_of(folder_ / "tintary"), before);
    EXPECT_EQ(copies_in(folder_), 0u);
}

TEST_F(FileSizeLimit, TheSpoolOfStandardInputEndsWithItsMessage) {
    e2e::Pane pane(folder_, 25);
    start(pane, std::string("seq 1 300000 | (") + LIMIT + "exec ./tintary)");
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"End"});
    ASSERT_TRUE(pane.wait_for(" The input could not be kept (disk full?): it ends here.", 24)) << pane.dump();
    pane.keys({"x"});
    ASSERT_TRUE(pane.wait_for(LEGEND_END, 24)) << pane.dump();
    pane.keys({"q"});
    expect_ended_well(pane);
}

TEST_F(FileSizeLimit, TintkitSaysItsOutputCouldNotBeWritten) {
    const fs::path skeleton = fs::path(TINTARAY_BUILD_DIR) / "TINTARY.SKL";
    if (!fs::exists(skeleton))
        GTEST_SKIP() << "the build made no skeleton";
    const fs::path cus = fs::path(TINTARAY_SOURCE_DIR) / "delivered" / "TINTARY.CUS";
    const fs::path out = folder_ / "myview";
    const e2e::Finished finished =
        e2e::run_program({"/bin/sh", "-c",
                          std::string(LIMIT) + "exec " + (fs::path(TINTARAY_BUILD_DIR) / "tintkit").string() +
                              " " + cus.string() + " " + skeleton.string() + " " + out.string()},
                         "Y");
    EXPECT_EQ(finished.exit_code, 1) << finished.output;
    const std::string tail = "\r\n\r\n\aOutput Tintaray file could not be created/written to!\r\n";
    ASSERT_GE(finished.output.size(), tail.size()) << finished.output;
    EXPECT_EQ(finished.output.substr(finished.output.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(copies_in(folder_), 0u);
}

}  // namespace
