// The characters of a UTF-8 text as the terminal is sent them: controls of
// every kind never, characters of one column as themselves.
#include "host/terminal/shown_character.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct Case {
    char32_t code;
    bool control;
    int columns;
    char32_t one_cell;
};

TEST(ShownCharacter, EachKindOfCharacterHasItsColumnsAndItsOneCellGlyph) {
    const char32_t R = host::REPLACEMENT_GLYPH;
    const Case cases[] = {
        {U'A', false, 1, U'A'},     {0x00E9, false, 1, 0x00E9},  // e acute
        {0x2500, false, 1, 0x2500}, {0x0080, true, 0, R},        // box drawing; C1
        {0x009B, true, 0, R},       {0x009D, true, 0, R},        // CSI, OSC
        {0x0085, true, 0, R},       {0x202E, true, 0, R},        // NEL, right-to-left override
        {0x2066, true, 0, R},       {0x2069, true, 0, R},        // bidi isolates
        {0x2060, true, 0, R},       {0xFEFF, true, 0, R},        // word joiner, byte order mark
        {0x2028, true, 0, R},       {0x2029, true, 0, R},        // line, paragraph separator
        {0xE0001, true, 0, R},      {0xE007F, true, 0, R},       // tags
        {0x4E2D, false, 2, R},      {0x1F600, false, 2, R},      // CJK, emoji
        {0x0301, false, 0, R},      {0x0378, false, 1, R},       // combining acute; unassigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.code));
        EXPECT_EQ(host::is_control_character(c.code), c.control);
        if (!c.control) {
            EXPECT_EQ(host::character_columns(c.code), c.columns);
        }
        EXPECT_EQ(host::one_cell_glyph(c.code), c.one_cell);
    }
}

TEST(ShownCharacter, TextForAMessageKeepsCharactersAndMarksEveryControl) {
    const std::pair<std::string, std::string> cases[] = {
        {"notes.txt", "notes.txt"},
        {"K\xC3\xB6ln \xE4\xB8\xAD.txt", "K\xC3\xB6ln \xE4\xB8\xAD.txt"},
        {"a\x1B]0;t\x07"
         "b",
         "a?]0;t?b"},
        {"a\xC2\x9B"
         "2J",
         "a?2J"},
        {"abc\xE2\x80\xAE"
         "txt",
         "abc?txt"},
        {"\xFF\xC3", "??"},
        {"tab\there\x7F", "tab?here?"},
    };
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(host::terminal_safe_text(text), safe) << text;
}

TEST(ShownCharacter, TheWidthDataIsOfARecentUnicode) {
    const std::string version = host::character_data_version();
    EXPECT_GE(std::stoi(version), 15) << version;
}

}  // namespace
