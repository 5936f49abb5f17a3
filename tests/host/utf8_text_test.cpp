// UTF-8 text on the Linux host: which files are taken for UTF-8, the screen
// of a UTF-8 text (each character in one cell, the cells holding its bytes),
// and typed characters going in as their UTF-8 bytes.
#include "host/terminal/key_decoder.h"
#include "host/linux/linux_pc.h"
#include "host/terminal/screen_painter.h"
#include "pc/model/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cast is needed because std::string holds char while the model's check reads unsigned bytes.
// `cut` says that the sample stops before the file does; left at false, the text counts as the
// whole file, so an unfinished last character is an error.
bool looks_utf8(const std::string& text, bool cut = false) {
    return pc::looks_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), cut);
}

TEST(Utf8Text, AFileIsUtf8WhenItsCharactersAreWellFormedAndSomeAreBeyondAscii) {
    struct Case {
        const char* name;
        std::string text;
        bool cut;
        bool utf8;
    };
    // The overlong and surrogate rows also carry a good C3 A9, so it is the malformed sequence
    // that turns them down and not a lack of characters beyond ASCII. The two cut rows hold the
    // same bytes, E2 94 with the third byte absent, and differ only in `cut`. The NUL row passes
    // its length, 4, since a string built from the bare literal would end after "a".
    const std::vector<Case> cases = {
        {"accents", "Caf\xc3\xa9 cr\xc3\xa8me\r\n", false, true},
        {"box drawing", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\n", false, true},
        {"four bytes", "smile \xf0\x9f\x98\x80\n", false, true},
        {"ASCII only", "plain text\r\n", false, false},
        {"empty", "", false, false},
        {"CP437 box drawing", "\xc9\xcd\xcd\xbb\r\n", false, false},
        {"CP437 accent", "Caf\x82\r\n", false, false},
        {"overlong", "\xc0\x80 \xc3\xa9", false, false},
        {"surrogate", "\xed\xa0\x80 \xc3\xa9", false, false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false, false},
        {"cut by the sample's end", "Caf\xc3\xa9 \xe2\x94", true, true},
        {"cut at the file's end", "Caf\xc3\xa9 \xe2\x94", false, false},
        {"NUL bytes are ASCII", std::string("a\0\xc3\xa9", 4), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(looks_utf8(c.text, c.cut), c.utf8) << c.name;
}

// The model's row 0 written with bytes, one cell each.
void write_row(host::LinuxPc& machine, const std::string& bytes, std::uint8_t attribute = 0x1F) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cursor is set before each write so that byte i lands in column i. It is left on the
        // last byte written, so a test that cares about the cursor must set it afterwards.
        machine.bios_set_cursor_position(0, 0, static_cast<std::uint8_t>(i));
        machine.bios_write_char_attr(static_cast<std::uint8_t>(bytes[i]), attribute, 1);
    }
}

// `count` is in screen cells, not characters: a wide character adds its own glyph and then
// COVERED_GLYPH.
std::u32string row_glyphs(const host::ScreenImage& image, int row, int count) {
    std::u32string glyphs;
    for (int c = 0; c < count; ++c)
        glyphs += image.at(row, c).glyph;
    return glyphs;
}

TEST(Utf8Text, EachCharacterOfARowShowsInOneCellAndTheRowMovesUp) {
    host::LinuxPc machine;
    // These 23 bytes fill columns 0 to 22 of the model. The second box character has columns 9 to
    // 11, and the emoji 19 to 22.
    write_row(machine, "Caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x90 \x04 \xff\xc3x \xf0\x9f\x98\x80");
    machine.bios_set_cursor_position(0, 0, 10);  // on a byte of the second box character
    const host::ScreenImage plain = host::capture_screen(machine);
    // C3 and A9 show separately here, as U+251C and U+2310.
    EXPECT_EQ(row_glyphs(plain, 0, 6), U"Caf\u251c\u2310 ") << "the PC's own characters while not UTF-8";

    // The same machine is captured again with nothing rewritten, so any difference comes from the
    // switch alone.
    machine.choose_utf8_text(true);
    const host::ScreenImage image = host::capture_screen(machine);
    // A byte that starts no character keeps its code page 437 glyph, the
    // control glyph of 04h too; an emoji two columns wide takes two cells.
    EXPECT_EQ(row_glyphs(image, 0, 17),
              std::u32string(U"Caf\u00e9 \u2500\u2510 \u2666 \u00a0\u251cx \U0001F600") +
                  host::COVERED_GLYPH + U" ");
    // The 23 bytes shrink to 16 cells, which leaves the row's right end with no bytes to show: it
    // is filled with spaces in the attribute of the model's last cell.
    EXPECT_EQ(image.at(0, 79).glyph, U' ');
    EXPECT_EQ(image.at(0, 79).attribute, machine.cell(0, 79).attribute);
    EXPECT_EQ(image.at(0, 3).attribute, 0x1F);
    // Byte column 10 lies in the character of bytes 9 to 11, which is the seventh shown, hence
    // column 6.
    EXPECT_EQ(image.cursor.column, 6) << "the cursor stands on the character its cell belongs to";
    EXPECT_EQ(machine.cell(0, 3).character, 0xC3) << "the cells still hold the bytes";
}

TEST(Utf8Text, WideCharactersTakeTwoCellsCombiningMarksNoneAndTheEdgeCutsNoneInHalf) {
    const char32_t COVERED = host::COVERED_GLYPH;
    struct Case {
        const char* name;
        std::string bytes;
        int start;  // the row's column of the first byte
        std::u32string shown;
        int shown_from;
    };
    // The literal "a\xe2\x80\x8b" "b" is in two pieces because a hex escape would swallow the b as
    // another digit. In the row-end case, three bytes from column 77 fill 77 to 79 but show in 77
    // and 78; from 78 only two bytes fit, so the marker appears there.
    const Case cases[] = {
        {"CJK in two cells each",
         "\xe4\xb8\xad\xe6\x96\x87!",
         0,
         {0x4E2D, COVERED, 0x6587, COVERED, U'!'},
         0},
        {"a combining acute composes with its base", "e\xcc\x81t\xe1\xb7\x84", 0, U"\u00e9t ", 0},
        {"a mark on a wide character is left off", "\xe4\xb8\xad\xcc\x81x", 0, {0x4E2D, COVERED, U'x'}, 0},
        {"a mark that starts the row shows nothing", "\xcc\x81x", 0, U"x ", 0},
        {"a format control is the replacement glyph",
         "a\xe2\x80\x8b"
         "b",
         0, U"a\ufffdb", 0},
        {"a wide character in the row's last bytes still fits",
         "\xe4\xb8\xad",
         77,
         {U'x', 0x4E2D, COVERED},
         76},
        {"a character the row's end cuts is the marker", "\xe4\xb8", 78, U"x>", 77},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps one case's bytes out of the next.
        host::LinuxPc machine;
        machine.choose_utf8_text(true);
        // The x padding puts the first tested byte in column `start`, and gives the cases near the
        // edge a known neighbour to check.
        write_row(machine, std::string(static_cast<std::size_t>(c.start), 'x') + c.bytes);
        const host::ScreenImage image = host::capture_screen(machine);
        std::u32string shown;
        for (int k = 0; k < static_cast<int>(c.shown.size()); ++k)
            shown += image.at(0, c.shown_from + k).glyph;
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

std::vector<std::uint16_t> typed(const std::string& bytes, bool utf8) {
    host::KeyDecoder decoder(false);
    // The mode is set before the bytes are fed, as it decides what they become.
    decoder.set_utf8_bytes(utf8);
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    std::vector<std::uint16_t> words;
    decoder.take_keys(1000, words);
    return words;
}

TEST(Utf8Text, TypedCharactersGoInAsTheirUtf8BytesIntoAUtf8Text) {
    const std::vector<std::uint16_t> cafe = typed("Caf\xc3\xa9", true);
    // An ASSERT, since the lines below index the vector and would read past its end if it were
    // shorter.
    ASSERT_EQ(cafe.size(), 5u);
    EXPECT_EQ(cafe[3] & 0xFF, 0xC3);
    EXPECT_EQ(cafe[4] & 0xFF, 0xA9);
    EXPECT_EQ(typed("Caf\xc3\xa9", false).back() & 0xFF, 0x82) << "the CP437 letter otherwise";
    const std::vector<std::uint16_t> euro = typed("\xe2\x82\xac", true);
    ASSERT_EQ(euro.size(), 3u) << "a character CP437 lacks is typed too";
    EXPECT_EQ(euro[0] & 0xFF, 0xE2);
    EXPECT_TRUE(typed("\xe2\x82\xac", false).empty());
    EXPECT_EQ(typed("\x1b[A", true), typed("\x1b[A", false)) << "special keys as ever";
    // A character split between two reads waits for its rest.
    host::KeyDecoder decoder(false);
    // This part keeps one decoder of its own, because typed() builds a new one on each call and
    // the first half would be lost between reads.
    decoder.set_utf8_bytes(true);
    const std::uint8_t first[] = {0xC3};
    const std::uint8_t second[] = {0xA9};
    std::vector<std::uint16_t> words;
    decoder.feed(first, 0);
    decoder.take_keys(1, words);
    EXPECT_TRUE(words.empty());
    decoder.feed(second, 2);
    decoder.take_keys(3, words);
    // Both bytes come out together once the second arrives: the held C3 is neither dropped nor
    // delivered early.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1] & 0xFF, 0xA9);
}

}  // namespace
