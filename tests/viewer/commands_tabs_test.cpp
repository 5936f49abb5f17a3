// S and T through a running viewer.
#include "commands_fixture.h"

namespace commands_test {
namespace {

// Keys go through the running viewer, and the results are read from three places: the stored tab
// size, the flag that marks settings as changed, and the columns on screen. S opens a prompt whose
// value is taken on Enter and dropped on Escape, whereas T only switches how tabs are drawn and
// leaves the changed flag alone.
class Tabs : public CommandsTest {
  protected:
    // The text may hold more than digits or be empty; it is typed as given and then closed with
    // Enter.
    void tab_size(const std::string& digits) {
        keys_.text("s" + digits);
        press({pc::WORD_ENTER});
    }
};

// Only the tens digit is capped: 72 becomes 50 + 2 = 52. Entering "08" sets the changed flag too,
// although 8 is already the size.
TEST_F(Tabs, TwoDigitValuesCapTheTensAtFifty) {
    const struct {
        const char* typed;
        int size;
    } cases[] = {{"08", 8},  {"12", 12}, {"49", 49}, {"50", 50}, {"55", 55},
                 {"60", 50}, {"72", 52}, {"99", 59}, {"4", 4},   {"0", 0}};
    for (const auto& c : cases) {
        start("\tX\r\n");
        tab_size(c.typed);
        EXPECT_EQ(viewer().settings.tab_size, c.size) << c.typed;
        EXPECT_EQ(viewer().settings_changed, 1) << c.typed;
    }
}

// At size 4 the tab after "ab" fills columns 2 and 3, so Y lands in column 4. At size 0 a tab
// takes up no columns.
TEST_F(Tabs, NewSizeIsUsedAtOnce) {
    start("\tX\r\nab\tY\r\n");
    tab_size("4");
    EXPECT_EQ(row(1).substr(0, 5), "    X");
    EXPECT_EQ(row(2).substr(0, 5), "ab  Y");
    tab_size("0");
    EXPECT_EQ(row(1).substr(0, 1), "X");
}

TEST_F(Tabs, EscapeChangesNothingButRedrawsThePage) {
    start("\tX\r\n");
    keys_.text("s3");
    press({pc::WORD_ESCAPE});
    EXPECT_EQ(viewer().settings.tab_size, 8);
    EXPECT_EQ(viewer().settings_changed, 0);
    EXPECT_EQ(row(1).substr(0, 9), "        X");
    EXPECT_EQ(message_line().substr(0, 3), " <\x18");
}

TEST_F(Tabs, EnterWithoutADigitKeepsTheSize) {
    start("\tX\r\n");
    tab_size("");
    EXPECT_EQ(viewer().settings.tab_size, 8);
    EXPECT_EQ(viewer().settings_changed, 0);
}

TEST_F(Tabs, PromptOnlyTakesDigits) {
    start("\tX\r\n");
    tab_size("a-1 x2");
    EXPECT_EQ(viewer().settings.tab_size, 12);
}

TEST_F(Tabs, InsertStateOfTheKeyboardDecidesHowDigitsAreTyped) {
    start("\tX\r\n");
    machine().set_bios_byte(pc::BDA_KEYBOARD_FLAGS, pc::KEYBOARD_FLAG_INSERT);
    tab_size("5");  // pushes the second blank out: "5 ", read as 5
    EXPECT_EQ(viewer().settings.tab_size, 5);
    tab_size("72");
    EXPECT_EQ(viewer().settings.tab_size, 52);
    // No Enter follows, so the run ends with the prompt still open and its cursor can be examined.
    keys_.text("s");
    run();
    EXPECT_TRUE(machine().cursor().tall);  // the insert shape, taken at opening
}

TEST_F(Tabs, PromptLabelAndField) {
    start("\tX\r\n");
    keys_.text("s");
    run();
    // The label takes columns 0 to 10, which puts the first of the two field positions at column
    // 11.
    EXPECT_EQ(row(viewer().rows_per_page + 1).substr(0, 14), " Tab size:    ");
    EXPECT_EQ(machine().cursor().column, 11);
    EXPECT_TRUE(machine().cursor().visible);
}

TEST_F(Tabs, ToggleShowsTabsAsTheirGlyphAndNeverMarksASave) {
    start("\tX\r\n");
    press({'t'});
    EXPECT_EQ(row(1).substr(0, 2), "\tX");
    EXPECT_EQ(viewer().settings_changed, 0);
    press({'t'});
    EXPECT_EQ(row(1).substr(0, 9), "        X");
}

}  // namespace
}  // namespace commands_test
