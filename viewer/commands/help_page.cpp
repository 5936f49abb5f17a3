/*
 * Keeps the help page as constant data: the drawing loop in help.cpp walks it from the front
 * through HELP_PAGE and stops short of the tail when the colour keys are refused.
 */
#include "viewer/commands/help_page.h"

namespace viewer {

namespace {

// Column comes before row. New entries go above the last four, which are dropped by count: of 31
// entries, 27 remain.
constexpr HelpEntry ENTRIES[] = {
    {23, 3, "Commands"},
    {3, 6, "F - Find"},
    {3, 7, "N/P - Find Next/Prev"},
    {3, 8, "B - Set Bookmark"},
    {3, 9, "J - Jump to Bookmark"},
    {3, 10, "W - Swap with Bookmark"},
    {3, 11, "S - Tab Size"},
    {3, 12, "T - Tabs On/Off"},
    {3, 13, "H - Hues On/Off"},
    {27, 6, "L - Find Next Line Matching"},
    {31, 7, "the Top Line (for TOCs)"},
    {31, 8, "(Use <Alt-L> to Return)"},
    {27, 9, "R - # Rows (if ega)"},
    {27, 10, "< - Column 1"},
    {54, 4, "   "},
    {54, 15, "   "},
    {63, 3, "Printing"},
    {57, 6, "<Alt-P> prints the"},
    {57, 7, "document. <Alt-T>"},
    {57, 8, "prints the top line"},
    {57, 9, "& using the \x19 key"},
    {57, 10, "prints subsequent"},
    {57, 11, "lines. Any other key"},
    {57, 12, "will terminate this"},
    {57, 13, "'top-line-printing'!"},
    {3, 14, "Space, / - PgDn, Search"},
    {29, 0, "TINTARAY version 2.0"},
    {27, 11, "F1/F2 - Text fg/bg"},
    {27, 12, "F3/F4 - Message fg/bg"},
    {27, 13, "F5/F6 - Find fg/bg"},
    {27, 14, "F9 - Default Colors"},
};

}  // namespace

// The span takes its length from the array, so an added entry needs no count changed.
const std::span<const HelpEntry> HELP_PAGE{ENTRIES};

}  // namespace viewer
