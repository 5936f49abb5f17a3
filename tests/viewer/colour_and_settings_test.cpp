// The colour commands, the first-run colour question, and what the save on
// exit writes into the program file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/data_image.h"
#include "viewer_harness.h"

namespace viewer_test {
namespace {

// The 13 bytes of the saved span in a program file.
std::vector<std::uint8_t> saved_span_of(const std::vector<std::uint8_t>& program) {
    // A program without a marker gives an empty vector, not a failure here, so callers that check
    // for 13 bytes before indexing report a missing marker cleanly.
    std::optional<std::size_t> marker = settings::find_settings_marker(program);
    if (!marker)
        return {};
    // The copy starts at the marker itself, so index i is offset i from it: 4 to 6 hold the
    // working attributes, 7 hue_state, 8 colour_change_disabled, 9 the tab size and 10 to 12 the
    // alternate attributes.
    return std::vector<std::uint8_t>(program.begin() + static_cast<std::ptrdiff_t>(*marker),
                                     program.begin() + static_cast<std::ptrdiff_t>(*marker + 13));
}

// Offsets where two files differ (same length expected).
std::vector<std::size_t> differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> at;
    // Stops at the end of the shorter file: bytes that only one of them has are not reported, so a
    // test that cares about length must compare the sizes itself.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            at.push_back(i);
    }
    return at;
}

// Each test gets a new fixture and with it its own ViewerRun. A test sets up run.block first and
// then calls go, since the block is what the viewer starts from.
class ColourRun : public ::testing::Test {
  protected:
    void SetUp() override { run.write_file("t.txt", numbered_lines(5)); }
    // Adds the q that ends the viewer, so a test lists just the keys it is about and can read the
    // saved program file as soon as this returns.
    bool go(std::vector<std::uint16_t> keys) {
        keys.push_back(letter('q'));
        return run.run({(run.folder() / "t.txt").string()}, keys);
    }
    ViewerRun run;
};

TEST_F(ColourRun, FunctionKeysStepOneNibbleAndTheScreenShowsIt) {
    run.block.text_attr = 0xF0;
    run.block.colour_change_disabled = 0;
    ASSERT_TRUE(go({pc::WORD_F1}));
    EXPECT_EQ(run.last_screen().attr(1, 5), 0xF1);
    // F2 gets a run of its own so that it starts from F0 again, not from the F1 reached above. Its
    // high nibble is already at F and wraps: F0 becomes 00, with the low nibble kept.
    ViewerRun second;
    second.block.text_attr = 0xF0;
    second.write_file("t.txt", numbered_lines(5));
    ASSERT_TRUE(second.run({(second.folder() / "t.txt").string()}, {pc::WORD_F2, letter('q')}));
    EXPECT_EQ(second.last_screen().attr(1, 5), 0x00);
    EXPECT_EQ(saved_span_of(second.program_bytes())[4], 0x00);  // text_attr saved
}

// Each of F1 to F6 steps one nibble of one working attribute and no other:
// read from the saved span (text, message, find attributes at 4, 5, 6).
TEST(ColourKeys, EachKeyStepsItsOwnNibbleAndWraps) {
    // Holds the expected value of all three attributes after the key, not just the one it steps,
    // so that a key touching a neighbour fails. No step carries into the other nibble: F1 turns 1F
    // into 10, not 20.
    struct KeyCase {
        std::uint16_t key;
        std::uint8_t text, message, find;
    };
    // Starting from text 1F, message 2F, find F3.
    const KeyCase cases[] = {
        {pc::WORD_F1, 0x10, 0x2F, 0xF3}, {pc::WORD_F2, 0x2F, 0x2F, 0xF3}, {pc::WORD_F3, 0x1F, 0x20, 0xF3},
        {0x3E00, 0x1F, 0x3F, 0xF3},      {0x3F00, 0x1F, 0x2F, 0xF4},      {0x4000, 0x1F, 0x2F, 0x03},
    };
    for (const KeyCase& c : cases) {
        // A new run for each key, as quitting saves the stepped colours and the next case must
        // start from 1F, 2F and F3 again.
        ViewerRun run;
        run.block.colour_change_disabled = 0;
        run.block.text_attr = 0x1F;
        run.block.message_attr = 0x2F;
        run.block.find_attr = 0xF3;
        run.write_file("t.txt", numbered_lines(3));
        ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {c.key, letter('q')}));
        std::vector<std::uint8_t> span = saved_span_of(run.program_bytes());
        ASSERT_EQ(span.size(), 13u);
        EXPECT_EQ(span[4], c.text) << std::hex << c.key;
        EXPECT_EQ(span[5], c.message) << std::hex << c.key;
        EXPECT_EQ(span[6], c.find) << std::hex << c.key;
        // The page and the frame are redrawn in the new colours.
        EXPECT_EQ(run.last_screen().attr(1, 40), c.text) << std::hex << c.key;
        // The bottom and the top row both take the message attribute, so a step of it must show in
        // both corners.
        EXPECT_EQ(run.last_screen().attr(24, 79), c.message) << std::hex << c.key;
        EXPECT_EQ(run.last_screen().attr(0, 0), c.message) << std::hex << c.key;
    }
}

// With colour changing disabled, H exchanges all three working attributes
// with their alternates; the defaults stay.
TEST(ColourKeys, HueToggleExchangesAllThreeAttributeSets) {
    ViewerRun run;
    run.block.colour_change_disabled = 1;
    run.block.text_attr = 0x11;
    run.block.message_attr = 0x22;
    run.block.find_attr = 0x33;
    run.block.alt_text_attr = 0x44;
    run.block.alt_message_attr = 0x55;
    run.block.alt_find_attr = 0x66;
    run.write_file("t.txt", numbered_lines(3));
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('h'), letter('q')}));
    std::vector<std::uint8_t> span = saved_span_of(run.program_bytes());
    ASSERT_EQ(span.size(), 13u);
    // After one H the alternates 44, 55, 66 stand in the working places 4 to 6 and the old working
    // values 11, 22, 33 in places 10 to 12. The six values all differ, so a mixed-up pair would
    // show.
    const std::vector<std::uint8_t> expected = {
        0xEE, 0xEE, 0xEE, 0x00, 0x44, 0x55, 0x66, 0x00, 0x01, run.block.tab_size, 0x11, 0x22, 0x33};
    EXPECT_EQ(span, expected);
}

TEST_F(ColourRun, FunctionKeysDoNothingWhileHuesAreOnAndChangingIsDisabled) {
    run.block.colour_change_disabled = 1;
    run.block.hue_state = 1;
    std::vector<std::uint8_t> before;
    // Written before the run so that there are bytes to compare with afterwards.
    run.write_program();
    before = run.program_bytes();
    ASSERT_TRUE(go({pc::WORD_F1, pc::WORD_F2, pc::WORD_F3}));
    EXPECT_EQ(run.last_screen().attr(1, 5), run.block.text_attr);
    EXPECT_EQ(run.program_bytes(), before);  // nothing changed, nothing saved
}

// F9 still acts with colour changing disabled, the setting under which F1 to F3 did nothing in the
// test above. The two defaults differ from each other and from 17, so it shows which one each row
// received.
TEST_F(ColourRun, F9RestoresTheDefaultsWhateverTheHueState) {
    run.block.colour_change_disabled = 1;
    run.block.text_attr = 0x17;
    run.block.message_attr = 0x17;
    run.block.default_text_attr = 0x2E;
    run.block.default_message_attr = 0x4F;
    ASSERT_TRUE(go({pc::WORD_F9}));
    EXPECT_EQ(run.last_screen().attr(1, 5), 0x2E);
    EXPECT_EQ(run.last_screen().attr(0, 5), 0x4F);
    EXPECT_EQ(run.last_screen().attr(24, 5), 0x4F);
}

TEST_F(ColourRun, HueToggleWithChangingDisabledSwapsTheSetsAndTwiceRestoresThem) {
    run.block.colour_change_disabled = 1;
    run.block.text_attr = 0xF0;
    run.block.alt_text_attr = 0x07;
    run.block.message_attr = 0x3F;
    run.block.alt_message_attr = 0x70;
    run.write_program();
    std::vector<std::uint8_t> before = run.program_bytes();
    ASSERT_TRUE(go({letter('h'), letter('h')}));
    // Screen 0 is taken at the first wait, before any key has run, so screen 1 shows the effect of
    // the first H and the last screen that of the second.
    const auto& screens = run.screens();
    const Screen& once = screens[1];
    EXPECT_EQ(once.attr(1, 5), 0x07);
    EXPECT_EQ(once.attr(24, 5), 0x70);
    // This cell of the bottom row tells the hue state: an exclamation mark while hues are off,
    // character 13 hex while they are on.
    EXPECT_EQ(once.text(24, 49, 1), "!");
    EXPECT_EQ(run.last_screen().attr(1, 5), 0xF0);
    EXPECT_EQ(run.last_screen().text(24, 49, 1), "\x13");
    // Written although equal to what was stored: the file is the same.
    EXPECT_EQ(run.program_bytes(), before);
}

// With changing enabled H flips only the hue state: the alternate 07 never reaches the screen, and
// F1 steps the same F0 on to F1.
TEST_F(ColourRun, HueToggleWithChangingEnabledLeavesTheAttributesAlone) {
    run.block.colour_change_disabled = 0;
    run.block.text_attr = 0xF0;
    run.block.alt_text_attr = 0x07;
    ASSERT_TRUE(go({letter('h'), pc::WORD_F1}));
    EXPECT_EQ(run.screens()[1].attr(1, 5), 0xF0);
    EXPECT_EQ(run.screens()[1].text(24, 49, 1), "!");
    EXPECT_EQ(run.last_screen().attr(1, 5), 0xF1);  // and F1 still steps it
}

TEST_F(ColourRun, FunctionKeysWorkWhileHuesAreOffEvenWithChangingDisabled) {
    run.block.colour_change_disabled = 1;
    run.block.hue_state = 1;
    run.block.text_attr = 0xF0;
    run.block.alt_text_attr = 0x70;
    // H first swaps in the alternate 70, then F1 steps it to 71 and F2 to 81. The F0 swapped out
    // is not stepped.
    ASSERT_TRUE(go({letter('h'), pc::WORD_F1, pc::WORD_F2}));
    EXPECT_EQ(run.last_screen().attr(1, 5), 0x81);  // the hues-off set, stepped
    std::vector<std::uint8_t> span = saved_span_of(run.program_bytes());
    EXPECT_EQ(span[4], 0x81);
    EXPECT_EQ(span[10], 0xF0);  // the hues-on set waits in the alternate
}

TEST_F(ColourRun, HueToggleThenQuitRewritesExactlyTheSavedSpan) {
    run.block.hue_state = 1;
    run.block.colour_change_disabled = 1;
    run.block.text_attr = 0xF0;
    run.block.alt_text_attr = 0x1E;
    run.write_program();
    std::vector<std::uint8_t> before = run.program_bytes();
    struct stat old_stat {};
    ASSERT_EQ(stat(run.program().c_str(), &old_stat), 0);
    ASSERT_TRUE(go({letter('H')}));
    std::vector<std::uint8_t> after = run.program_bytes();
    // Must hold before the comparison below, which would overlook bytes added at the end or cut
    // off.
    ASSERT_EQ(after.size(), before.size());
    std::optional<std::size_t> marker = settings::find_settings_marker(before);
    ASSERT_TRUE(marker);
    // Changes may fall only in offsets 4 to 12 of the span: the first four bytes, by which the
    // marker is found, and the rest of the program must stay as they were.
    for (std::size_t at : differences(before, after)) {
        EXPECT_GE(at, *marker + 4);
        EXPECT_LT(at, *marker + 13);
    }
    std::vector<std::uint8_t> span = saved_span_of(after);
    EXPECT_EQ(span[4], 0x1E);   // text_attr now the alternate
    EXPECT_EQ(span[7], 0x00);   // hue_state off
    EXPECT_EQ(span[10], 0xF0);  // alt_text_attr the old one
    struct stat new_stat {};
    ASSERT_EQ(stat(run.program().c_str(), &new_stat), 0);
    // The mask keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the
    // file type.
    EXPECT_EQ(new_stat.st_mode & 07777, old_stat.st_mode & 07777);  // permissions kept
}

TEST_F(ColourRun, QuitAloneLeavesTheProgramFileUntouched) {
    run.write_program();
    std::vector<std::uint8_t> before = run.program_bytes();
    struct stat old_stat {};
    ASSERT_EQ(stat(run.program().c_str(), &old_stat), 0);
    // Moving about changes no setting, so nothing may be saved. The bytes alone could not prove
    // that, since a save of equal values leaves them the same; the inode number below also shows a
    // replaced file.
    ASSERT_TRUE(go({pc::WORD_DOWN, pc::WORD_PAGE_DOWN, pc::WORD_RIGHT}));
    EXPECT_EQ(run.program_bytes(), before);
    struct stat new_stat {};
    ASSERT_EQ(stat(run.program().c_str(), &new_stat), 0);
    EXPECT_EQ(new_stat.st_ino, old_stat.st_ino);  // not replaced by a copy
}

TEST_F(ColourRun, AReadOnlyProgramFileOrFolderIsLeftAloneAndTheViewerEndsNormally) {
    // First the program file is read-only, then the folder around it. In a writable folder a
    // read-only file could still be replaced by renaming, so the first pass checks that the file's
    // own mode is respected.
    for (bool folder : {false, true}) {
        ViewerRun ro;
        ro.write_file("t.txt", numbered_lines(5));
        ro.write_program();
        std::vector<std::uint8_t> before = ro.program_bytes();
        std::filesystem::permissions(folder ? ro.folder() : ro.program(),
                                     folder ? std::filesystem::perms(0555) : std::filesystem::perms(0555));
        // H gives the viewer something to save, so the exit really meets the missing rights.
        ASSERT_TRUE(ro.run({(ro.folder() / "t.txt").string()}, {letter('h'), letter('q')}));
        EXPECT_EQ(ro.exit_code(), 0);
        EXPECT_EQ(ro.program_bytes(), before) << (folder ? "folder" : "file");
        // Counts the text file and the program file; a third entry would be a leftover from an
        // attempted save.
        std::size_t entries = 0;
        for (auto& entry : std::filesystem::directory_iterator(ro.folder())) {
            (void)entry;
            ++entries;
        }
        EXPECT_EQ(entries, 2u) << "no copy left behind";
    }
}

// Three records of 37 bytes make a pattern list of 111 bytes. Byte 0 of each repeats the record
// length, and bytes 7 to 36 are filled with 30 letters. The save must find the marker by
// searching, not at a fixed offset.
TEST_F(ColourRun, AViewerWithALongerPatternListSavesAtItsOwnMarker) {
    run.pattern_bytes.assign(37 * 3, 0);
    for (int i = 0; i < 3; ++i) {
        std::uint8_t* r = run.pattern_bytes.data() + 37 * i;
        r[0] = 37;
        r[5] = 1;
        r[6] = 0x4E;
        for (int k = 7; k < 37; ++k)
            r[k] = 'Q';
    }
    run.pattern_count = 3;
    run.write_program();
    std::vector<std::uint8_t> before = run.program_bytes();
    ASSERT_TRUE(go({letter('h')}));
    std::vector<std::uint8_t> after = run.program_bytes();
    std::vector<std::size_t> changed = differences(before, after);
    // Here H changes a single stored byte, hue_state at offset 7; a save at any other place would
    // change different bytes.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], *settings::find_settings_marker(before) + 7);
}

class ColourQuestion : public ::testing::Test {
  protected:
    void SetUp() override {
        run.block.hue_state = settings::HUE_ASK;
        // Starts at 1 so that the answers can be told apart: a yes keeps it, a no clears it.
        run.block.colour_change_disabled = 1;
        run.write_file("t.txt", numbered_lines(5));
    }
    ViewerRun run;
};

TEST_F(ColourQuestion, IgnoresOtherKeysAndSavesAYes) {
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()},
                        {letter('x'), pc::WORD_ESCAPE, pc::WORD_DOWN, letter('Y'), letter('q')}));
    const auto& screens = run.screens();
    ASSERT_GE(screens.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screens[static_cast<std::size_t>(i)].text(14, 19, 41),
                  " Do you have a color monitor? Y or N ... ")
            << i;
        EXPECT_EQ(screens[static_cast<std::size_t>(i)].attr(14, 19), 0x1F);
    }
    EXPECT_EQ(screens[4].text(1, 0, 8), " line 1 ");
    std::vector<std::uint8_t> span = saved_span_of(run.program_bytes());
    EXPECT_EQ(span[7], 1);  // hue_state
    EXPECT_EQ(span[8], 1);  // colour_change_disabled kept
}

TEST_F(ColourQuestion, SavesANoWithColourChangingEnabledAndIsNotAskedAgain) {
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('n'), letter('q')}));
    std::vector<std::uint8_t> span = saved_span_of(run.program_bytes());
    EXPECT_EQ(span[7], 0);
    EXPECT_EQ(span[8], 0);
    // Uses the same run again, so the viewer starts from the program file that the no was saved
    // in, and its first wait already shows the page with hues off.
    ASSERT_TRUE(run.run({(run.folder() / "t.txt").string()}, {letter('q')}));
    EXPECT_EQ(run.screens()[0].text(1, 0, 8), " line 1 ");
    EXPECT_EQ(run.screens()[0].text(24, 49, 1), "!");
}

// The keystroke parameter does not answer an asked question (it is not
// run at all then); when the environment answers, nothing is asked and the
// keys run as on any later start.
TEST_F(ColourQuestion, TheKeystrokeParameterRunsWhenTheEnvironmentAnswers) {
    struct Case {
        std::string environment;
        std::vector<std::uint16_t> keys;
        int first_top_line;
    };
    const Case cases[] = {
        {"", {letter('y'), letter('q')}, 1},
        {"TINTARY_COLOR=Y", {letter('q')}, 24},
        {"TINTARY_COLOR=n", {letter('q')}, 24},
    };
    for (const Case& c : cases) {
        // The block is copied to ask the question again, while the program file and environment
        // are new, so no answer carries over between cases.
        ViewerRun fresh;
        fresh.block = run.block;
        if (!c.environment.empty())
            fresh.environment.push_back(c.environment);
        const std::string text = fresh.write_file("t.txt", numbered_lines(100)).string();
        ASSERT_TRUE(fresh.run({text, "/K3"}, c.keys)) << c.environment;
        EXPECT_EQ(shown_top_line(fresh.last_screen()), c.first_top_line) << c.environment;
    }
}

TEST_F(ColourQuestion, IsSavedEvenWhenTheFileCannotBeOpened) {
    // The y answers the question and the x is the key the error message waits for. Screen 1 is
    // therefore the message, and the answer must be saved although no page was ever shown.
    ASSERT_TRUE(run.run({(run.folder() / "missing.txt").string()}, {letter('y'), letter('x')}));
    const std::string message = " File not found, or could not be opened!  Hit any key to exit...";
    EXPECT_EQ(run.screens()[1].text(24, 0, static_cast<int>(message.size())), message);
    EXPECT_EQ(saved_span_of(run.program_bytes())[7], 1);
}

}  // namespace
}  // namespace viewer_test
