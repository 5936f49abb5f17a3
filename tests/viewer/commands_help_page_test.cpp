// The help page table: every entry fits the 80 by 25 page, and the colour
// legend is the table's last four entries.
#include "viewer/commands/help_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using viewer::HELP_PAGE;

TEST(HelpPage, EveryEntryFitsTheStandardScreen) {
    for (const viewer::HelpEntry& entry : HELP_PAGE) {
        EXPECT_LT(entry.row, 25) << entry.text;
        EXPECT_LE(entry.column + std::strlen(entry.text), 80u) << entry.text;
    }
}

TEST(HelpPage, ColourLegendIsTheLastFourEntries) {
    for (std::size_t i = HELP_PAGE.size() - viewer::HELP_COLOUR_ENTRIES; i < HELP_PAGE.size(); ++i) {
        EXPECT_EQ(HELP_PAGE[i].column, 27) << HELP_PAGE[i].text;
        EXPECT_EQ(std::string(HELP_PAGE[i].text).substr(0, 1), "F") << HELP_PAGE[i].text;
    }
    EXPECT_STREQ(HELP_PAGE[HELP_PAGE.size() - 5].text, "TINTARAY version 2.0");
}

TEST(HelpPage, DownArrowNoteHoldsTheArrowGlyph) { EXPECT_STREQ(HELP_PAGE[20].text, "& using the \x19 key"); }

}  // namespace
