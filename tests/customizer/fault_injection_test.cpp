// Faults injected through the model's drive and arena at every point where
// tintkit touches a file or allocates: the run ends with one of its messages
// and exit code 1, or succeeds; never a crash, never a part of a viewer, no
// copy left behind.
#include <gtest/gtest.h>

#include "customizer_fixture.h"
#include "host/linux/linux_drive.h"
#include "support/faulty_drive.h"

namespace customizer_test {
namespace {

class CustomizerFaults : public CustomizerTest {
  protected:
    void SetUp() override {
        CustomizerTest::SetUp();
        write_file("tintary.cus", join_lines(nine_lines()));
        write_file("tintary.skl", make_skeleton(true, 0, 200000));
        const RunOutput clean = run_files("tintary.cus", "tintary.skl", "newview");
        ASSERT_EQ(clean.exit_code, 0);
        viewer_ = read_file("newview");
        std::filesystem::remove(path("newview"));
    }
    // Success and the whole viewer, or exit code 1 after a message (each
    // rings the bell) and nothing written.
    void expect_sound(const RunOutput& out, const std::string& what) {
        const std::vector<std::string> names = {"tintary.cus", "tintary.skl"};
        if (out.exit_code == 0) {
            EXPECT_EQ(read_file("newview"), viewer_) << what;
            std::filesystem::remove(path("newview"));
        } else {
            EXPECT_EQ(out.exit_code, 1) << what;
            EXPECT_NE(out.console.rfind("\r\n\a"), std::string::npos) << what << ": " << out.console;
        }
        EXPECT_EQ(folder_names(), names) << what;
    }
    Bytes viewer_;
};

TEST_F(CustomizerFaults, EveryFileCallThatFailsEndsWithAMessageOrSucceeds) {
    host::LinuxDrive counted_drive;
    pc::FaultyDrive counter(counted_drive);
    drive_ = &counter;
    ASSERT_EQ(run_files("tintary.cus", "tintary.skl", "newview").exit_code, 0);
    std::filesystem::remove(path("newview"));
    for (pc::Fault kind : pc::ALL_FAULTS) {
        const int calls = counter.count(kind);
        for (int nth = 1; nth <= calls; ++nth) {
            host::LinuxDrive linux_drive;
            pc::FaultyDrive faulty(linux_drive);
            faulty.inject(kind, nth);
            drive_ = &faulty;
            const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview");
            const std::string what = "fault " + std::to_string(static_cast<int>(kind)) + " at call " +
                                     std::to_string(nth) + " of " + std::to_string(calls);
            EXPECT_TRUE(faulty.struck()) << what;
            expect_sound(out, what);
        }
    }
    drive_ = nullptr;
}

TEST_F(CustomizerFaults, TooLittleMemoryIsSaidOrDoesNotMatter) {
    for (std::uint32_t paragraphs : {0x0u, 0x10u, 0x100u, 0x400u, 0x1000u, 0x4000u, 0x9000u}) {
        config_.arena_paragraphs = paragraphs;
        const RunOutput out = run_files("tintary.cus", "tintary.skl", "newview");
        expect_sound(out, "arena of " + std::to_string(paragraphs) + " paragraphs");
    }
}

}  // namespace
}  // namespace customizer_test
