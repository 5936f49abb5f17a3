// What the user sees when the viewer cannot go on: the title before its
// first update and the message of each failure, exactly; any key ends.
#include <gtest/gtest.h>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

// The title as it stands before its numbers are first written.
std::string title_before_numbers(const std::string& name) {
    std::string title = std::string(" Tintaray \x04") + std::string(8, ' ') + "\x04   0% \x04 " + name;
    title.resize(80, ' ');
    return title.substr(0, 80);
}

std::string in_capitals(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    }
    return text;
}

std::string message_line(const std::string& message) {
    std::string row = message;
    row.resize(80, ' ');
    return row;
}

TEST(StartUpFailure, AFileThatCannotBeOpenedShowsItsNameInTheTitle) {
    ViewerRun run;
    std::string name = (run.folder() / "missing.txt").string();
    ASSERT_TRUE(run.run({name}, {letter('q')}));
    ASSERT_EQ(run.waits(), 1);
    const Screen& screen = run.last_screen();
    EXPECT_EQ(screen.text(0), title_before_numbers(in_capitals(name)));
    EXPECT_EQ(screen.text(24),
              message_line(" File not found, or could not be opened!  Hit any key to exit..."));
    for (int column : {0, 40, 79}) {
        EXPECT_EQ(screen.attr(0, column), run.block.message_attr);
        EXPECT_EQ(screen.attr(24, column), run.block.message_attr);
    }
    EXPECT_EQ(run.exit_code(), 0);
}

// A name longer than any path the system opens is refused whole: cut to
// its first 4,095 bytes it would name another file (here r).
TEST(StartUpFailure, ANameOverTheSystemsLimitIsNotCutToAnotherName) {
    ViewerRun run;
    run.write_file("r", "the wrong file\r\n");
    std::string name = run.folder().string() + "/";
    const std::size_t fill = 4095 - name.size() - 1;
    name += std::string(fill % 2, '/');
    for (std::size_t i = 0; i < fill / 2; ++i)
        name += "./";
    name += "r";
    ASSERT_EQ(name.size(), 4095u);
    name += "/tail.";
    ASSERT_EQ(name.size(), 4101u);
    name += "x";
    ASSERT_TRUE(run.run({name}, {letter('q')}));
    ASSERT_EQ(run.waits(), 1);
    EXPECT_EQ(run.last_screen().text(24),
              message_line(" File not found, or could not be opened!  Hit any key to exit..."));
    EXPECT_EQ(run.exit_code(), 0);
}

TEST(StartUpFailure, NoWorkMemoryIsReportedWithoutALeadingBlank) {
    ViewerRun run;
    run.block.keep_paragraphs = static_cast<std::uint16_t>(run.config.program_paragraphs);
    run.config.arena_paragraphs = 0x100;  // less than the 200h the viewer needs
    run.write_file("t.txt", numbered_lines(5));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {pc::WORD_DOWN}));
    ASSERT_EQ(run.waits(), 1);
    const Screen& screen = run.last_screen();
    EXPECT_EQ(screen.text(24), message_line("Insufficient Memory!"));
    // The name is not taken yet: the title ends after its frame.
    EXPECT_EQ(screen.text(0), title_before_numbers(""));
    EXPECT_EQ(screen.text(1), std::string(80, ' '));
    EXPECT_EQ(run.exit_code(), 0);
}

// The host is told of each failure, with the file and the system's reason
// where a file could not be opened, so that it can say so once the screen
// is given back; the system code itself still ends with 0. A run that
// opens its file reports nothing.
TEST(StartUpFailure, EachFailureIsReportedToTheHostWithTheSystemsReason) {
    struct Case {
        std::string file;  // in the run's folder; "" names no file
        bool opens;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing.txt", false, "No such file or directory"},
        {".", false, "Is a directory"},
        {"present.txt", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ViewerRun run;
        run.write_file("present.txt", "here\r\n");
        const std::string name = (run.folder() / c.file).string();
        ASSERT_TRUE(run.run({name}, {letter('q')}));
        EXPECT_EQ(run.exit_code(), 0);
        EXPECT_EQ(run.start_failure().failed, !c.opens);
        EXPECT_EQ(run.start_failure().file, c.opens ? "" : name);
        EXPECT_EQ(run.start_failure().reason, c.reason);
    }
    ViewerRun no_memory;
    no_memory.block.keep_paragraphs = static_cast<std::uint16_t>(no_memory.config.program_paragraphs);
    no_memory.config.arena_paragraphs = 0x100;
    no_memory.write_file("t.txt", "x\r\n");
    ASSERT_TRUE(no_memory.run({(no_memory.folder() / "t.txt").string()}, {letter('q')}));
    EXPECT_TRUE(no_memory.start_failure().failed);
    EXPECT_EQ(no_memory.start_failure().message, "Insufficient Memory!");
    EXPECT_EQ(no_memory.start_failure().file, "");
}

}  // namespace
}  // namespace viewer_test
