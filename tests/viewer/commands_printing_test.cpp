// Alt+P and Alt+T: what reaches the printer (DOS handle 4).
#include "commands_fixture.h"

#include <string>
#include <vector>

namespace commands_test {
namespace {

// Documents are opened with start(), keys go in through press(), and the text that reached the
// printer is then compared with the screen rows and the message line. Alt+P sends the whole
// document, while Alt+T sends the top line and leaves a mode on in which Down prints the line it
// scrolls to. Two tests replace the printer with a callback, since the "Printing..." message can
// only be seen while a write is under way. The last test breaks the printer and checks both
// commands.
class Printing : public CommandsTest {};

TEST_F(Printing, DocumentLinesEndWithCrLfWhateverTheirLineEnd) {
    start("first\r\n\r\nlf only\nbare cr\rlast");
    press({pc::WORD_ALT_P});
    EXPECT_EQ(printed(), "first\r\n\r\nlf only\r\nbare cr\r\nlast\r\n");
    EXPECT_EQ(row_trimmed(1), "first");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

// An unterminated last line gains a CR LF in print, but an empty file has no line to end, so not
// even a bare CR LF may go out.
TEST_F(Printing, EmptyFilePrintsNothing) {
    start("");
    press({pc::WORD_ALT_P});
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(message_line().substr(0, 2), " <");
}

TEST_F(Printing, DocumentFromAnyViewAndThePageComesBack) {
    start(numbered_lines(60, 0));
    press({pc::WORD_PAGE_DOWN, pc::WORD_ALT_P});
    EXPECT_EQ(printed(), numbered_lines(60, 0));
    EXPECT_EQ(top_line(), 23u);
    EXPECT_EQ(row_trimmed(1), "line 23");
}

TEST_F(Printing, TopLineThenEachDownPrintsTheNextLine) {
    start(numbered_lines(60, 0));
    press({pc::WORD_ALT_T, pc::WORD_DOWN, pc::WORD_DOWN});
    EXPECT_EQ(printed(), "line 0\r\nline 1\r\nline 2\r\n");
}

// Page Down is a command and 'x' is not, yet both end the mode, so the Down that follows scrolls
// without printing.
TEST_F(Printing, AnyOtherKeyEndsTopLinePrinting) {
    start(numbered_lines(60, 0));
    press({pc::WORD_ALT_T, pc::WORD_PAGE_DOWN, pc::WORD_DOWN});
    EXPECT_EQ(printed(), "line 0\r\n");
    start(numbered_lines(60, 0));
    press({pc::WORD_ALT_T, 'x', pc::WORD_DOWN});
    EXPECT_EQ(printed(), "line 0\r\n");
}

TEST_F(Printing, TopLineTwicePrintsItTwice) {
    start(numbered_lines(60, 0));
    press({pc::WORD_DOWN, pc::WORD_ALT_T, pc::WORD_ALT_T});
    EXPECT_EQ(printed(), "line 1\r\nline 1\r\n");
}

TEST_F(Printing, DownOnTheLastLineNeitherScrollsNorPrints) {
    start(numbered_lines(3, 0));
    press({pc::WORD_DOWN, pc::WORD_DOWN, pc::WORD_ALT_T, pc::WORD_DOWN, pc::WORD_DOWN});
    EXPECT_EQ(printed(), "line 2\r\n");
}

// The hits lie at offsets 0, 3, 6 and 10, so the find and three N's reach the last one. Printing
// resets the search start to 2, the length of "ab", and the next N lands on 3.
TEST_F(Printing, AfterTheDocumentNSearchesFromFindLengthOfTheFile) {
    start("ab ab ab\r\nab\r\n" + numbered_lines(40, 0));
    keys_.text("fab");
    press({pc::WORD_ENTER, 'n', 'n', 'n', pc::WORD_ALT_P, 'n'});
    // Searching from offset 2 finds the second "ab" of the first line.
    EXPECT_EQ(viewer().commands.find_position, 3u);
}

TEST_F(Printing, MessageLineSaysPrintingWhileThePrinterIsWritten) {
    for (std::uint16_t key : {pc::WORD_ALT_P, pc::WORD_ALT_T}) {
        start(numbered_lines(30, 0));
        std::vector<std::string> shown;
        machine().set_printer([&](const std::uint8_t*, std::size_t) {
            shown.push_back(row_trimmed(24));
            return true;
        });
        press({key});
        // Without a recorded write the loop below would check nothing and the test would pass.
        ASSERT_FALSE(shown.empty()) << key;
        for (const std::string& message : shown) {
            EXPECT_EQ(message, " Printing...") << key;
        }
        EXPECT_EQ(message_line().substr(0, 2), " <") << key;
    }
}

TEST_F(Printing, TheTerminalIsShownPrintingBeforeTheDocumentGoesOut) {
    // The terminal draws the screen when it is presented, and otherwise only
    // when the viewer waits for a key.
    start(numbered_lines(30, 0));
    std::string presented = "(nothing presented)";
    std::vector<std::string> shown_while_printing;
    // The presenter copies row 24 only when the screen is presented, so the printer callback sees
    // what the terminal last showed and not what is merely in screen memory.
    machine().set_presenter([&](pc::PcModel&) { presented = row_trimmed(24); });
    machine().set_printer([&](const std::uint8_t*, std::size_t) {
        shown_while_printing.push_back(presented);
        return true;
    });
    press({pc::WORD_ALT_P});
    ASSERT_FALSE(shown_while_printing.empty());
    EXPECT_EQ(shown_while_printing.front(), " Printing...");
    EXPECT_EQ(shown_while_printing.back(), " Printing...");
    EXPECT_EQ(presented.substr(0, 2), " <");
}

TEST_F(Printing, AFailedPrinterIsSaidSoAndTheScreenComesBack) {
    start(numbered_lines(60, 0));
    break_printer();
    // The 'x' answers the wait of the error message; after it the normal screen must return.
    press({pc::WORD_ALT_P, 'x'});
    EXPECT_EQ(waited_row(2, 24), " Printer could not be written!");
    EXPECT_EQ(message_line().substr(0, 2), " <");
    EXPECT_EQ(row_trimmed(1), "line 0");
    press({pc::WORD_ALT_T, 'x', pc::WORD_DOWN});
    EXPECT_EQ(waited_row(3, 24), " Printer could not be written!");
    EXPECT_EQ(viewer().top_line_printing, 0);
    EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace commands_test
