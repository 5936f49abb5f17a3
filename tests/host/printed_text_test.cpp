// A text printed on the terminal as it stands (-F): only line ends, tabs and
// SGR colours reach it as controls; whether it fits counts what is seen.
#include "host/terminal/printed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PrintedText, NoControlButLineEndsTabsAndColoursIsSent) {
    struct Case {
        std::string text;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"plain\n", "plain\n"},
        {"no end", "no end\n"},
        {"dos\r\nline\r\n", "dos\nline\n"},
        {"a\tb\n", "a\tb\n"},
        {"\x1b[1;31mred\x1b[m\n", "\x1b[1;31mred\x1b[m\n\x1b[m"},
        // A cursor move, a title set, a bell and a lone CR are no colours.
        {"\x1b[2J\x1b]0;t\x07x\ry\n", "\u2190[2J\u2190]0;t\u2022x\u266ay\n"},
        // Outside UTF-8 the bytes beyond ASCII are the PC's characters.
        {"caf\x82\n", "caf\u00e9\n"},
        // In UTF-8 a C1 control and a bidi control are replaced.
        {"\u00e9\u0085\u202e\n", "\u00e9\ufffd\ufffd\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::printable_text(c.text), c.printed) << c.text;
}

TEST(PrintedText, ATextFitsWhenItsLinesAndColumnsDo) {
    struct Case {
        std::string text;
        bool fits;
    };
    const std::string wide_row = std::string(80, 'x') + "\n";
    const std::vector<Case> cases = {
        {"", true},
        {std::string(24, '\n'), true},  // 24 lines on 25 rows: one left for the prompt
        {std::string(25, '\n'), false},
        {wide_row, true},
        {std::string(81, 'x'), false},
        {"\x1b[31m" + std::string(80, 'x') + "\x1b[m\n", true},  // colours take no columns
        {std::string(10, '\t') + "x\n", false},                  // the x stands past column 80
        {std::string(40, 'y') + std::string(20, '\0') + "\u4e2d\u6587\n", true},
        {std::string(78, 'y') + "\u4e2d\u6587\n", false},  // wide characters take two columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::fits_on_screen(c.text, 25, 80), c.fits) << c.text;
}

}  // namespace
