// The keystroke parameter through a starting viewer: what lands in the BIOS
// keyboard buffer, the message for a bad parameter, and commands given whole
// on the command line.
#include "commands_fixture.h"

namespace commands_test {
namespace {

constexpr char BAD_KEYS_MESSAGE[] = " Invalid Key-Strokes Parameter Supplied...";

class Keystrokes : public CommandsTest {};

TEST_F(Keystrokes, NoSecondArgumentQueuesNothing) {
    start(numbered_lines(10, 0));
    EXPECT_EQ(viewer().run_state, viewer::RUN_GO);
    EXPECT_TRUE(queued_keys().empty());
}

TEST_F(Keystrokes, SingleSlashQueuesNothingWithoutError) {
    start(numbered_lines(10, 0), {"/"});
    EXPECT_EQ(viewer().run_state, viewer::RUN_KEYS_QUEUED);
    EXPECT_FALSE(start_waited());
    EXPECT_TRUE(queued_keys().empty());
}

TEST_F(Keystrokes, SixteenQuotedCharactersQueueFifteen) {
    start(numbered_lines(10, 0), {"\"xxxxxxxxxxxxxxxy\"", "and", "then", "junk"});
    EXPECT_FALSE(start_waited());
    std::vector<std::uint16_t> keys = queued_keys();
    ASSERT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.back(), 0x2D78);
}

TEST_F(Keystrokes, NamesAndQuotesBecomeKeyWords) {
    start(numbered_lines(10, 0), {"/t/T/KD", "'\"'", "\"'\"", "/r"});
    EXPECT_EQ(queued_keys(), (std::vector<std::uint16_t>{0x0F09, 0x0F00, 0x5300, 0x2822, 0x2827, 0x1C0D}));
}

TEST_F(Keystrokes, UnclosedQuoteRunsToTheEnd) {
    start(numbered_lines(10, 0), {"\"ab", "c"});
    EXPECT_EQ(queued_keys(), (std::vector<std::uint16_t>{0x1E61, 0x3062, 0x3920, 0x2E63}));
}

TEST_F(Keystrokes, BadParametersQueueNothingAndAreReportedOnceTheFileIsOpen) {
    const std::vector<std::vector<std::string>> parameters = {
        {"/", "R"},  // a slash followed by a blank
        {"/K5"},
        {"q"},         // a letter outside quotes
        {"\"abc\"x"},  // an error after three keys
        {"/SLA", "/CF", "/E"},
    };
    for (const auto& parameter : parameters) {
        start(numbered_lines(10, 0), parameter);
        EXPECT_TRUE(start_waited()) << parameter[0];
        EXPECT_EQ(waited_row(1, 24), BAD_KEYS_MESSAGE) << parameter[0];
        EXPECT_TRUE(queued_keys().empty()) << parameter[0];
        EXPECT_EQ(viewer().text_handle != 0, true) << parameter[0];
    }
}

TEST_F(Keystrokes, BadParameterMessageTakesOneKeyThenTheViewerRuns) {
    keys_.key('x');
    start(numbered_lines(10, 0), {"/K5"});
    EXPECT_FALSE(start_waited());
    EXPECT_EQ(viewer().run_state, viewer::RUN_GO);
    EXPECT_EQ(row_trimmed(1), "line 0");
}

TEST_F(Keystrokes, AWholeFindGivenOnTheCommandLine) {
    start(numbered_lines(100, 0), {"\"f\"", "\"line 50\"", "/R"});
    run();
    EXPECT_EQ(viewer().commands.find_hit_line, 50u);
    EXPECT_EQ(top_line(), 45u);
    EXPECT_EQ(row_trimmed(6), "line 50");
}

TEST_F(Keystrokes, FifteenCommandsAllRunBeforeTypeAheadIsDiscarded) {
    // Fifteen Downs move fifteen lines.
    std::string downs;
    for (int i = 0; i < 15; ++i) {
        downs += "/K2";
    }
    start(numbered_lines(100, 0), {downs});
    run();
    EXPECT_EQ(top_line(), 15u);
}

TEST_F(Keystrokes, AnyParameterBytesAreSafe) {
    std::string noise;
    for (int i = 1; i < 256; ++i) {
        noise += static_cast<char>(i == 13 ? 12 : i);
    }
    for (std::size_t cut = 0; cut < noise.size(); cut += 17) {
        start(numbered_lines(3, 0), {noise.substr(cut)});
        EXPECT_LE(queued_keys().size(), 15u);
    }
    start(numbered_lines(3, 0), {std::string(50000, '/')});
    EXPECT_TRUE(queued_keys().empty());
}

// One too long for what is left of the command tail is refused, not dropped
// (alone, or after words that fit).
TEST_F(Keystrokes, ParameterTheTailCannotHoldIsRefused) {
    const std::vector<std::vector<std::string>> parameters = {
        {std::string(70000, 'x')},
        {"\"f\"", std::string(70000, 'x')},
    };
    for (const auto& parameter : parameters) {
        start(numbered_lines(10, 0), parameter);
        EXPECT_TRUE(start_waited()) << parameter.size();
        EXPECT_EQ(waited_row(1, 24), BAD_KEYS_MESSAGE) << parameter.size();
        EXPECT_TRUE(queued_keys().empty()) << parameter.size();
    }
}

// The parameter begins at the second word of the tail, the file name being
// its first: after an empty first argument there is no second word.
TEST(KeystrokeParameter, BeginsAtTheSecondWordOfTheTail) {
    viewer_test::ViewerRun run;
    const std::string notes = run.write_file("notes.txt", numbered_lines(10, 0)).string();
    ASSERT_TRUE(run.run({"", notes}, {'q'}));
    EXPECT_EQ(run.waits(), 1);  // no message waited for a key
    EXPECT_NE(run.last_screen().text(1).find("line 0"), std::string::npos);
}

}  // namespace
}  // namespace commands_test
