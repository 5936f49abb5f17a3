// Faults injected through the model's drive and arena at every point where
// the viewer touches a file or allocates: a read error, a short write, a
// file that vanishes, a failed replacement, too little memory. Each run ends
// with the message the program has always given, or in silence, never with
// a crash, and the program file is always the old or the new whole file,
// with no copy left beside it.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/linux/linux_drive.h"
#include "support/faulty_drive.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

const std::string NO_DATA_IMAGE =
    " The viewer's settings can not be read from its program file!  Hit any key to exit...";
const std::string NOT_OPENED = " File not found, or could not be opened!  Hit any key to exit...";

// Pages, the end, a find, a setting changed, quit: reads, a save.
const std::vector<std::uint16_t> KEYS = {pc::WORD_PAGE_DOWN, pc::WORD_END, pc::WORD_HOME,
                                         letter('f'),        letter('7'),  letter('7'),
                                         letter('\r'),       letter('h'),  letter('q')};

struct Outcome {
    bool ended = false;
    std::uint8_t exit_code = 0;
    std::vector<std::uint8_t> before;  // the program file as the run began
    std::vector<std::uint8_t> program;
    int copies = 0;
    std::string message;  // the last row at the last wait for a key
};

int copies_in(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().rfind("TT_", 0) == 0 ? 1 : 0;
    return count;
}

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

Outcome run_viewer(pc::FaultyDrive* faulty, const pc::MachineConfig* config = nullptr) {
    ViewerRun run;
    host::LinuxDrive linux_drive;
    pc::FaultyDrive counting(linux_drive);
    run.drive = faulty != nullptr ? static_cast<pc::LocalDrive*>(faulty) : &counting;
    if (config != nullptr) {
        run.config = *config;
        run.block.keep_paragraphs = static_cast<std::uint16_t>(config->program_paragraphs);
    }
    run.write_file("t.txt", numbered_lines(3000));
    run.write_program();
    Outcome outcome;
    outcome.before = run.program_bytes();
    outcome.ended = run.run({(run.folder() / "t.txt").string()}, KEYS);
    outcome.exit_code = run.exit_code();
    outcome.program = run.program_bytes();
    outcome.copies = copies_in(run.folder());
    if (!run.screens().empty()) {
        outcome.message = trimmed(run.last_screen().text(24));
    }
    return outcome;
}

class ViewerFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        clean_ = run_viewer(nullptr);
        ASSERT_TRUE(clean_.ended);
        ASSERT_NE(clean_.program, clean_.before) << "the clean run saves its setting";
    }
    // A program file with the clean run's save made in it.
    std::vector<std::uint8_t> saved(std::vector<std::uint8_t> program) const {
        for (std::size_t i = 0; i < program.size() && i < clean_.program.size(); ++i) {
            if (clean_.program[i] != clean_.before[i])
                program[i] = clean_.program[i];
        }
        return program;
    }
    // The old or the new whole file, nothing beside it, an orderly end.
    void expect_sound(const Outcome& outcome, const std::string& what) {
        EXPECT_TRUE(outcome.program == outcome.before || outcome.program == saved(outcome.before)) << what;
        EXPECT_EQ(outcome.copies, 0) << what;
        if (outcome.ended) {
            EXPECT_EQ(outcome.exit_code, 0) << what;
        }
    }
    Outcome clean_;
};

TEST_F(ViewerFaults, EveryFileCallThatFailsEndsInOrder) {
    host::LinuxDrive counted_drive;
    pc::FaultyDrive counter(counted_drive);
    counter.inject(pc::Fault::READ_ERROR, 0);
    ASSERT_TRUE(run_viewer(&counter).ended);
    for (pc::Fault kind : pc::ALL_FAULTS) {
        const int calls = counter.count(kind);
        for (int nth = 1; nth <= calls; ++nth) {
            host::LinuxDrive linux_drive;
            pc::FaultyDrive faulty(linux_drive);
            faulty.inject(kind, nth);
            const Outcome outcome = run_viewer(&faulty);
            const std::string what = "fault " + std::to_string(static_cast<int>(kind)) + " at call " +
                                     std::to_string(nth) + " of " + std::to_string(calls);
            EXPECT_TRUE(faulty.struck()) << what;
            expect_sound(outcome, what);
            // The program file is read and opened first, the text file next.
            if ((kind == pc::Fault::READ_ERROR || kind == pc::Fault::VANISHED) && nth == 1) {
                EXPECT_EQ(outcome.message, trimmed(NO_DATA_IMAGE.substr(0, 80))) << what;
            }
            if (kind == pc::Fault::VANISHED && nth == 2) {
                EXPECT_EQ(outcome.message, trimmed(NOT_OPENED.substr(0, 80))) << what;
            }
        }
    }
}

TEST_F(ViewerFaults, TooLittleMemoryIsSaidOrDoesNotMatter) {
    for (std::uint32_t paragraphs : {0x0u, 0x10u, 0x100u, 0x1FFu, 0x200u, 0x210u, 0x300u, 0x400u, 0x800u}) {
        pc::MachineConfig config;
        config.adapter = pc::Adapter::VGA;
        config.initial_rows = 25;
        config.arena_paragraphs = paragraphs;
        const Outcome outcome = run_viewer(nullptr, &config);
        const std::string what = "arena of " + std::to_string(paragraphs) + " paragraphs";
        expect_sound(outcome, what);
        // Too little for the work area, or the file's buffer, is said; a
        // find without room for its window leaves the keys after it unread.
        const bool said = outcome.message.find("Insufficient Memory!") != std::string::npos ||
                          outcome.message == trimmed(NOT_OPENED.substr(0, 80)) ||
                          outcome.message.find("Q(uit)") != std::string::npos;
        EXPECT_TRUE(said) << what << ": " << outcome.message;
    }
}

}  // namespace
}  // namespace viewer_test
