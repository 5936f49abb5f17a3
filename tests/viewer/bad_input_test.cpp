// Hostile and odd input: the viewer shows it, or says clearly why it cannot,
// and never crashes, hangs or harms its program file.
#include <gtest/gtest.h>

#include <algorithm>

#include "viewer_harness.h"

namespace viewer_test {
namespace {

const std::string NOT_OPENED = " File not found, or could not be opened!  Hit any key to exit...";

// Visits both ends, pages, moves sideways and toggles the hues before quitting, so that reading
// backwards, redrawing and the save on exit all meet the odd input.
std::vector<std::uint16_t> tour() {
    return {pc::WORD_END,  pc::WORD_UP,   pc::WORD_DOWN, pc::WORD_PAGE_UP,   pc::WORD_RIGHT, pc::WORD_RIGHT,
            pc::WORD_LEFT, pc::WORD_HOME, pc::WORD_DOWN, pc::WORD_PAGE_DOWN, letter('h'),    letter('q')};
}

TEST(BadInput, BinaryBytesNulsAndHugeLinesAreShownAndPaged) {
    std::string binary;
    // 131 is odd, so each 256 bytes in a row hold every byte value once, NUL, Ctrl-Z, CR and LF
    // among them.
    for (int i = 0; i < 70000; ++i)
        binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    // The length 9 is needed: without it the string would end at the first NUL and hold just "ab".
    std::string nuls = std::string("ab\0cd\0\0\r\n", 9) + std::string(5000, '\0') + "\r\nend\r\n";
    // The tab line is 17 bytes longer than 256 pieces of 4,096, so it ends in a short piece, and
    // the final "x" has no line end.
    std::string huge = std::string(1 << 20, 'm') + "\n" + std::string((1 << 20) + 17, '\t') + "\r\nx";
    for (const std::string& text : {binary, nuls, huge, std::string("\x1a"), std::string("\r\r\n\n\r")}) {
        ViewerRun run;
        run.write_file("bad.bin", text);
        // A failed ASSERT leaves the test at once, so the inputs after it are not tried.
        ASSERT_TRUE(run.run({(run.folder() / "bad.bin").string()}, tour()));
        EXPECT_EQ(run.exit_code(), 0);
        EXPECT_EQ(run.last_screen().text(0, 0, 10), " Tintaray ");
    }
}

TEST(BadInput, HugeLinesComeInPiecesOf4096) {
    ViewerRun run;
    run.write_file("huge.txt", std::string(1 << 20, 'm') + "\r\nlast\r\n");
    ASSERT_TRUE(run.run({(run.folder() / "huge.txt").string()}, {pc::WORD_END, letter('q')}));
    // 1 MiB is 256 full pieces; the CR LF behind the last of them then ends
    // an empty line, and "last" follows: 258 lines, the last page from 254.
    EXPECT_EQ(run.last_screen().text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH), "   254");
    EXPECT_EQ(run.last_screen().text(3, 0, 3), " mm");
    EXPECT_EQ(run.last_screen().text(4), std::string(80, ' '));
    EXPECT_EQ(run.last_screen().text(5, 0, 6), " last ");
}

TEST(BadInput, AFileThatCannotBeOpenedIsReportedAndAnyKeyEnds) {
    // One name does not exist; the other exists but is the folder itself, which can be found yet
    // not shown as text.
    for (const char* name : {"missing.txt", "."}) {
        ViewerRun run;
        ASSERT_TRUE(run.run({(run.folder() / name).string()}, {letter('x')}));
        // A single wait shows that the message needs one key and that no page comes after it.
        EXPECT_EQ(run.waits(), 1);
        EXPECT_EQ(run.last_screen().text(24, 0, static_cast<int>(NOT_OPENED.size())), NOT_OPENED);
        EXPECT_EQ(run.last_screen().text(0, 0, 10), " Tintaray ");
        EXPECT_EQ(run.exit_code(), 0);
    }
}

// Opened or refused, a device that never ends must not hold the viewer up.
TEST(BadInput, ADeviceThatNeverEndsDoesNotHoldTheViewerUp) {
    ViewerRun run;
    ASSERT_TRUE(run.run({"/dev/zero"}, {pc::WORD_DOWN, pc::WORD_END, letter('q')}));
    EXPECT_EQ(run.exit_code(), 0);
    // The title is on the screen whether the device was opened or refused, so this check holds for
    // both outcomes.
    EXPECT_EQ(run.last_screen().text(0, 0, 10), " Tintaray ");
}

TEST(BadInput, NoArgumentAndNoDefaultFileIsReported) {
    ViewerRun run;
    // With no argument and a default name of zeros there is no name left to open.
    run.block.default_file_name.fill(0);
    ASSERT_TRUE(run.run({}, {letter('x')}));
    EXPECT_EQ(run.last_screen().text(24, 0, static_cast<int>(NOT_OPENED.size())), NOT_OPENED);
}

TEST(BadInput, NoArgumentOpensTheDefaultFile) {
    ViewerRun run;
    run.write_file("TINTARY.DOC", "the manual\r\n");
    std::filesystem::path here = std::filesystem::current_path();
    // The default name carries no folder, so it is looked up in the current one. The old folder is
    // put back before the ASSERT, since a failure there would otherwise leave the later tests in
    // this run's folder.
    std::filesystem::current_path(run.folder());
    bool ended = run.run({}, {letter('q')});
    std::filesystem::current_path(here);
    ASSERT_TRUE(ended);
    EXPECT_EQ(run.last_screen().text(1, 0, 12), " the manual ");
    EXPECT_EQ(run.last_screen().text(0, viewer::TITLE_FILE_NAME_COLUMN, 12), "TINTARY.DOC ");
}

TEST(BadInput, AProgramFileWithoutSettingsIsReportedAndLeftAlone) {
    // An empty file, one filled with a single value, and three bytes that begin like a saved span
    // but have nothing behind them.
    for (const std::string& program :
         {std::string(), std::string(5000, '\x7f'), std::string("\xee\xee\xee", 3)}) {
        ViewerRun run;
        run.write_file("t.txt", "x\r\n");
        run.write_file("tintary", program);
        ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('h')}));
        EXPECT_EQ(run.exit_code(), 0);
        EXPECT_NE(run.last_screen().text(24).find("can not be read"), std::string::npos)
            << run.last_screen().text(24);
        // The h must not lead to a save: with no settings found there is no place to write them.
        EXPECT_EQ(run.program_bytes(), std::vector<std::uint8_t>(program.begin(), program.end()));
    }
}

TEST(BadInput, AFileSlotTableSpoiltInTheProgramFileIsClearedAtLoad) {
    ViewerRun run;
    run.write_file("t.txt", "still opens\r\n");
    run.write_program();
    std::vector<std::uint8_t> program = run.program_bytes();
    // The table is the last thing in the file: twenty slots of four bytes.
    std::fill(program.end() - 80, program.end(), std::uint8_t{0xFF});
    // Written back under the program's own name, so the run loads the spoilt table.
    run.write_file("tintary", std::string(program.begin(), program.end()));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('q')}));
    EXPECT_EQ(run.last_screen().text(1, 0, 13), " still opens ");
}

TEST(BadInput, ALowerCaseNameIsShownInCapitalsAndStillOpens) {
    ViewerRun run;
    run.write_file("MixedCase.Txt", "content\r\n");
    // The name differs from the one on disk in case alone, so on a case-sensitive file system the
    // viewer has to look for it without regard to case.
    ASSERT_TRUE(run.run({(run.folder() / "mixedcase.txt").string()}, {letter('q')}));
    EXPECT_EQ(run.last_screen().text(1, 0, 9), " content ");
    EXPECT_NE(run.last_screen().text(0).find("MIXEDCASE.TXT"), std::string::npos);
}

}  // namespace
}  // namespace viewer_test
