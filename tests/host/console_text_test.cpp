/*
 * Checks how the console bytes of a DOS program become text for a terminal. Each case goes through
 * shown, which feeds its writes in order to one TerminalText and then calls finish, so what is
 * carried from one write to the next counts in the result. The later tests cut the same text at a
 * CR or before a bell to show that the cut makes no difference.
 */
#include "host/terminal/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(std::initializer_list<std::string> writes) {
    host::TerminalText text;
    std::string out;
    for (const std::string& w : writes) {
        text.translate(reinterpret_cast<const std::uint8_t*>(w.data()), w.size(), out);
    }
    // Has to follow the last write: whether a trailing CR stands alone is settled only when no LF
    // can come after it, and "a\r" must still give its CR.
    text.finish(out);
    return out;
}

TEST(TerminalText, ShowsConsoleBytesReadably) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string terminal;
    };
    const Case cases[] = {
        {"CR LF is a new line", "Tintaray\r\n", "Tintaray\n"},
        {"bell rings", "\x07\r\nUnable", "\a\nUnable"},
        {"triangle glyph", " \x10 Input", " \xe2\x96\xba Input"},
        {"upper half as UTF-8", "\x82\xc9", "\xc3\xa9\xe2\x95\x94"},
        {"escape cannot drive the terminal", "A\x1b[2J", "A\xe2\x86\x90[2J"},
        {"other controls as glyphs", std::string("\x01\x00\x7f", 3), "\xe2\x98\xba \xe2\x8c\x82"},
        {"lone CR returns to the line start", "ab\rc", "ab\rc"},
        {"bell opening a later line rings", "x\r\n\x07Output", "x\n\aOutput"},
        {"bells inside a line are glyphs", "ab\x07\x07", "ab\xe2\x80\xa2\xe2\x80\xa2"},
        {"backspace is a glyph", "ab\x08\x08", "ab\xe2\x97\x98\xe2\x97\x98"},
        {"echoed line with BS and BEL", " 01\x10 a\x08\x07\r\n",
         " 01\xe2\x96\xba a\xe2\x97\x98\xe2\x80\xa2\n"},
        {"lone LF is a new line", "a\nb", "a\nb"},
        {"CR at the very end is kept", "a\r", "a\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown({c.bytes}), c.terminal) << c.name;
}

TEST(TerminalText, CrLfSplitAcrossWritesIsStillOneNewLine) {
    EXPECT_EQ(shown({"Continue?\r", "\nY"}), "Continue?\nY");
    EXPECT_EQ(shown({"a\r", "b"}), "a\rb");
}

TEST(TerminalText, ABellKnowsItsPlaceInTheLineAcrossWrites) {
    // The CR LF of the first write puts 07h at a line start, so it rings; after " 01\x10 ab" the
    // same byte is drawn as a bullet.
    EXPECT_EQ(shown({"Continue?\r\n", "\x07No"}), "Continue?\n\aNo");
    EXPECT_EQ(shown({" 01\x10 ab", "\x07"}), " 01\xe2\x96\xba ab\xe2\x80\xa2");
}

}  // namespace
