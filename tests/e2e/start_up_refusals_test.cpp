// The viewer started where it cannot have its terminal says what is
// missing: a closed standard input, no controlling terminal; and a folder
// on standard input is refused, not shown as an empty input. (Standard
// output redirected is no refusal: the input is copied there, as
// pager_tmux_test.cpp shows.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "end_to_end.h"
#include "pane.h"

namespace {

namespace fs = std::filesystem;

class StartUpRefusals : public e2e::EndToEnd {
  protected:
    StartUpRefusals() : e2e::EndToEnd("tintary-refusals") {}
    void SetUp() override {
        e2e::EndToEnd::SetUp();
        if (IsSkipped())
            return;
        std::ofstream(folder_ / "s.txt") << "some text\n";
    }
};

TEST_F(StartUpRefusals, EachSaysWhatIsMissingAndEndsWithExitCodeOne) {
    struct Case {
        std::string command;
        std::string said;
    };
    const Case cases[] = {
        {"./tintary s.txt <&-", "and its standard input is closed"},
        {"seq 1 9 | setsid -w ./tintary", "it has no controlling terminal"},
        {"./tintary < .", "tintary: standard input is a folder, not a file to show."},
    };
    for (const Case& c : cases) {
        e2e::Pane pane(folder_, 25, 200);
        pane.start("TINTARY_COLOR=Y " + c.command + "; echo \"rc=$?\"; sleep 60");
        EXPECT_TRUE(pane.wait_for("rc=")) << c.command << "\n" << pane.dump();
        EXPECT_TRUE(pane.wait_for(c.said, -1, 100)) << c.command << "\n" << pane.dump();
        EXPECT_TRUE(pane.wait_for("rc=1", -1, 100)) << c.command << "\n" << pane.dump();
    }
}

}  // namespace
