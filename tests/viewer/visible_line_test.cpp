// The visible form of a line that carries its own looks: which bytes are
// seen, in which looks, and where each stood in the line.
#include "viewer/core/visible_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using viewer::Look;

// One letter for each visible byte: '.' plain, 'b' bold, 'u' underlined,
// 'x' both, 'r' reverse, or the foreground colour as a hex digit.
std::string looks_of(const viewer::VisibleLine& line) {
    // The first match wins and hides the rest: bold red gives 'b' just as plain bold does, and a
    // background never shows.
    std::string letters;
    for (const Look& look : line.looks) {
        const bool bold = (look.flags & Look::BOLD) != 0, underline = (look.flags & Look::UNDERLINE) != 0;
        if (bold && underline) {
            letters += 'x';
        } else if (bold) {
            letters += 'b';
        } else if (underline) {
            letters += 'u';
        } else if ((look.flags & Look::REVERSE) != 0) {
            letters += 'r';
        } else if (look.foreground >= 0) {
            letters += "0123456789abcdef"[look.foreground];
        } else {
            letters += '.';
        }
    }
    return letters;
}

viewer::VisibleLine visible(const std::string& raw, bool utf8 = false) {
    viewer::VisibleLine line;
    viewer::make_visible(reinterpret_cast<const std::uint8_t*>(raw.data()),
                         static_cast<std::uint32_t>(raw.size()), utf8, line);
    return line;
}

std::string text_of(const viewer::VisibleLine& line) {
    return std::string(line.text.begin(), line.text.end());
}

// looks has a letter for each byte of text, not each character, so a two-byte UTF-8 character
// needs two.
struct Case {
    const char* name;
    std::string raw;
    std::string text;
    std::string looks;
    bool utf8 = false;
};

// Covers both what is consumed and what must stay. A pair struck over itself shrinks from three
// bytes to one bold byte, so the 12 raw bytes of the first row leave 4. A complete sequence
// vanishes, except the forward move, which leaves blanks: 3 of them between a and b. An incomplete
// sequence keeps all its bytes, its ESC included.
TEST(VisibleLine, OverstrikeAndSequencesShowWhatTheyMean) {
    // The C1 row splits its literals because a \x escape takes in every hex digit that follows: 9b
    // and the 2 would be read as one number too large for a char.
    const Case cases[] = {
        {"bold overstrike", "N\bNA\bAM\bME\bE", "NAME", "bbbb"},
        {"underscore first underlines", "_\bu_\bn", "un", "uu"},
        {"underscore second underlines", "a\b_", "a", "u"},
        {"underlined and bold", "_\bc\bc", "c", "x"},
        {"another pair shows the later", "+\bo", "o", "."},
        {"a backspace with nothing before it stays", "\bx", "\bx", ".."},
        {"a backspace at the end stays", "x\b", "x\b", ".."},
        {"UTF-8 bold overstrike", "\xC3\xA9\b\xC3\xA9", "\xC3\xA9", "bb", true},
        {"UTF-8 underlined", "_\b\xE2\x94\x80", "\xE2\x94\x80", "uuu", true},
        {"code page 437 bytes strike one by one", "\x82\b\x82", "\x82", "b"},
        {"SGR colours then reset", "\x1b[31mred\x1b[0m ok", "red ok", "444..."},
        {"SGR with no parameter resets", "\x1b[1mA\x1b[mB", "AB", "b."},
        {"bold and underline in one SGR", "\x1b[1;4mx", "x", "x"},
        {"bright foreground", "\x1b[92mg", "g", "a"},
        {"reverse", "\x1b[7mr\x1b[27m.", "r.", "r."},
        {"a clear is dropped", "\x1b[2Jclear", "clear", "....."},
        {"a cursor move is dropped", "\x1b[10;5Hat", "at", ".."},
        {"a private mode is dropped", "\x1b[?25lx", "x", "."},
        {"a forward move stands for blanks", "a\x1b[3Cb", "a   b", "....."},
        {"OSC ended by BEL is dropped", "\x1b]0;title\x07x", "x", "."},
        {"OSC ended by ST is dropped", "\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "link", "...."},
        {"a character set choice is dropped", "\x1b(Bx", "x", "."},
        {"an unended CSI shows as it is", "\x1b[31", "\x1b[31", "...."},
        {"an unended OSC shows as it is", "\x1b]0;never", "\x1b]0;never", "........."},
        {"a lone ESC at the end shows", "x\x1b", "x\x1b", ".."},
        {"an ESC before a control shows", "\x1b\x01", "\x1b\x01", ".."},
        {"overstrike inside a colour keeps it", "\x1b[31mN\bN", "N", "b"},
        {"C1 bytes are text here",
         "\x9b"
         "2J",
         "\x9b"
         "2J",
         "..."},
    };
    for (const Case& c : cases) {
        const viewer::VisibleLine line = visible(c.raw, c.utf8);
        EXPECT_EQ(text_of(line), c.text) << c.name;
        EXPECT_EQ(looks_of(line), c.looks) << c.name;
        // source runs parallel to text, one offset for each visible byte.
        ASSERT_EQ(line.source.size(), line.text.size()) << c.name;
    }
}

TEST(VisibleLine, EachVisibleByteKnowsWhereItStood) {
    // The raw offsets are N 0, A 3, the blank 6 and x 7, since each struck pair fills three bytes.
    const viewer::VisibleLine man = visible("N\bNA\bA x");
    // A struck character stands where its pair begins.
    EXPECT_EQ(man.source, (std::vector<std::uint32_t>{0, 3, 6, 7}));
    // Each sequence is four bytes long, so a stands at 4, b at 5, and c at 10 behind the second
    // one.
    const viewer::VisibleLine coloured = visible("\x1b[1mab\x1b[0mc");
    EXPECT_EQ(coloured.source, (std::vector<std::uint32_t>{4, 5, 10}));
}

// A Look here lists foreground, background and flags, with -1 for a colour not set.
struct SgrCase {
    const char* parameters;
    Look look;
};

// SGR and the PC number colours differently: red is 1 in SGR but 4 on the PC, blue 4 but 1, and
// the bright ones add 8, so 91 gives 12. Palette and RGB colours go to the nearest PC colour: 244
// is grey level 128, which is 42 from light grey (170) and 43 from dark grey (85), hence 7. In
// 38;7;31 the 7 is used up as the unknown kind and does not turn on reverse; only the 31 acts.
TEST(VisibleLine, SgrParametersSetTheLook) {
    const SgrCase cases[] = {
        {"31", {4, -1, 0}},
        {"91", {12, -1, 0}},
        {"44", {-1, 1, 0}},
        {"104", {-1, 9, 0}},
        {"1;31", {4, -1, Look::BOLD}},
        {"31;39", {-1, -1, 0}},
        {"1;22", {-1, -1, 0}},
        {"4;24;7", {-1, -1, Look::REVERSE}},
        {"38;5;1", {4, -1, 0}},
        {"38;5;12", {9, -1, 0}},
        {"38;5;196", {4, -1, 0}},   // pure red: nearest the dark red
        {"38;5;21", {1, -1, 0}},    // pure blue
        {"48;5;226", {-1, 14, 0}},  // yellow
        {"38;5;244", {7, -1, 0}},   // a grey
        {"38;2;255;255;85", {14, -1, 0}},
        {"48;2;0;170;0", {-1, 2, 0}},
        {"38:5:4", {1, -1, 0}},
        {"38;5", {-1, -1, 0}},    // cut short
        {"38;7;31", {4, -1, 0}},  // no colour kind: read on as codes
        {"99999999999999999999", {-1, -1, 0}},
        {"3;5;8;9", {-1, -1, 0}},  // no form in an attribute
    };
    for (const SgrCase& c : cases) {
        const viewer::VisibleLine line = visible(std::string("\x1b[") + c.parameters + "mx");
        // Stops the test here if nothing is visible, since looks[0] would then be out of bounds.
        ASSERT_EQ(line.looks.size(), 1u) << c.parameters;
        EXPECT_EQ(line.looks[0], c.look) << c.parameters;
    }
}

// Nothing here measures time: reading the same bytes again and again would show only as a very
// slow run. The 31 behind ten thousand parameters must still count.
TEST(VisibleLine, TenThousandParametersAndEndlessSequencesAreReadOnce) {
    std::string many = "\x1b[";
    for (int i = 0; i < 10000; ++i) {
        many += "1;";
    }
    many += "31mx";
    const viewer::VisibleLine line = visible(many);
    EXPECT_EQ(text_of(line), "x");
    EXPECT_EQ(line.looks[0], (Look{4, -1, Look::BOLD}));
    // A line of OSC starts that never end shows them all, as they are.
    std::string unended;
    // These are 60000 bytes. Searching from every start to the end of the line would take about
    // 900 million steps.
    for (int i = 0; i < 30000; ++i) {
        unended += "\x1b]";
    }
    EXPECT_EQ(text_of(visible(unended)), unended);
    std::string sequences;
    for (int i = 0; i < 20000; ++i) {
        sequences += "\x1b[1m\x1b[0m";
    }
    EXPECT_EQ(text_of(visible(sequences + "end")), "end");
    // Forward moves of a thousand columns each make no line of megabytes.
    std::string moves;
    for (int i = 0; i < 600; ++i) {
        moves += "\x1b[999C";
    }
    // The moves ask for 600 * 999 = 599400 blanks. The text stops at 32768 of them, yet the x
    // behind them still gets in.
    EXPECT_EQ(visible(moves + "x").text.size(), 32768u + 1u);
}

// C3 and A9 would form one character, but the colour change stands between them, so C3 stays plain
// and A9 turns red. The invalid FF strikes over itself as a single byte and shows bold, and the
// cut-off E2 94 at the end keeps both its bytes, in red.
TEST(VisibleLine, InvalidUtf8AmongEscapesStaysByteForByte) {
    const viewer::VisibleLine line = visible("\xC3\x1b[31m\xA9\xFF\b\xFF\xE2\x94", true);
    EXPECT_EQ(text_of(line), "\xC3\xA9\xFF\xE2\x94");
    EXPECT_EQ(looks_of(line), ".4b44");
}

// base and shown are PC attributes: background in the high hex digit, foreground in the low one.
struct AttributeCase {
    Look look;
    std::uint8_t base;
    std::uint8_t shown;
};

// A look's own colours replace the digits of base first: red over 1E gives 14. Bold then adds 8 to
// the foreground, 7 becoming F, but on the light background F0 it turns black into blue 1 instead.
// Underline picks a colour to stand for the line, B on blue or 4 on white, unless the look has a
// foreground of its own. Reverse swaps the digits after the colours are set: 4 on 7 is 74 and
// shows as 47.
TEST(VisibleLine, LooksBecomePcAttributesOverTheRunsColour) {
    const AttributeCase cases[] = {
        {{-1, -1, 0}, 0x1E, 0x1E},           // plain: the run's own
        {{4, -1, 0}, 0x1E, 0x14},            // red on the run's blue
        {{-1, 2, 0}, 0x1E, 0x2E},            // the run's yellow on green
        {{-1, -1, Look::BOLD}, 0x17, 0x1F},  // bright white
        {{4, -1, Look::BOLD}, 0x17, 0x1C},   // bright red
        {{-1, -1, Look::BOLD}, 0xF0, 0xF1},  // blue on a light background
        {{-1, -1, Look::UNDERLINE}, 0x17, 0x1B},
        {{-1, -1, Look::UNDERLINE}, 0xF0, 0xF4},
        {{2, -1, Look::UNDERLINE}, 0x17, 0x12},  // a colour of its own stays
        {{-1, -1, Look::REVERSE}, 0x17, 0x71},
        {{4, 7, Look::REVERSE}, 0x1E, 0x47},
    };
    for (const AttributeCase& c : cases) {
        EXPECT_EQ(viewer::attribute_of_look(c.look, c.base), c.shown)
            << int(c.look.foreground) << " " << int(c.look.background) << " " << int(c.look.flags);
    }
}

}  // namespace
