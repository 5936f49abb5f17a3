// The customization file read line by line: line ends, comments, label
// fields, echoes, and for every settings line the fields it fills or the
// message it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "customizer/customization_state.h"
#include "customizer/messages.h"
#include "customizer/setting_lines.h"
#include "customizer_fixture.h"

namespace customizer_test {
namespace {

using customizer::CustomizationState;

// What one read leaves behind, copied out because the machine and the state it comes from end with
// read(). message stays null when the file is accepted, so tests compare it with a null pointer
// for success.
struct Reading {
    bool ok = false;
    const char* message = nullptr;
    settings::SettingsBlock settings;
    Bytes patterns;
    std::string console;
};

class CustomizationLinesTest : public CustomizerTest {
  protected:
    // Writes the text to a real file and reads it back through the model's DOS calls, so line ends
    // and the end of file take the same path as in a run. Failure is returned in the Reading and
    // not asserted here, since many tests want the failing message. The fields filled before a
    // failure are returned too.
    Reading read(const std::string& file_text) {
        write_file("lines.cus", file_text);
        Reading reading;
        host::LinuxPc machine;
        // The function holds a reference to the local reading, which is declared before the
        // machine and so is still there whenever the machine writes.
        machine.set_standard_output([&reading](const std::uint8_t* bytes, std::size_t count) {
            reading.console.append(reinterpret_cast<const char*>(bytes), count);
            return true;
        });
        const pc::HandleResult opened = machine.dos_open(path("lines.cus").c_str(), pc::DOS_ACCESS_READ);
        EXPECT_TRUE(opened.ok());
        CustomizationState state(machine, opened.handle);
        const customizer::StepResult result = customizer::read_customization(state);
        machine.dos_close(opened.handle);
        reading.ok = result.ok;
        reading.message = result.message;
        reading.settings = state.settings;
        // The state's pattern buffer is larger than the list in it; pattern_bytes says how much of
        // its front counts, and the rest is left out of comparisons.
        reading.patterns.assign(state.patterns.begin(),
                                state.patterns.begin() + state.settings.pattern_bytes);
        return reading;
    }
    // The nine lines with line `index` replaced (or cut there when text is
    // null), plus any extra lines.
    Reading read_with(std::size_t index, const char* text, const std::vector<std::string>& extra = {}) {
        // index must be below 9, as it is used unchecked. Index 8 is the pattern count, so extra
        // lines behind it become pattern lines: read_with(8, "2", {a, b}) gives eight settings
        // lines, the count 2, then a and b.
        std::vector<std::string> lines = nine_lines();
        if (text == nullptr) {
            lines.resize(index);
        } else {
            lines[index] = text;
        }
        lines.insert(lines.end(), extra.begin(), extra.end());
        return read(join_lines(lines));
    }
};

TEST_F(CustomizationLinesTest, NineLinesGiveTheDeliveredSettings) {
    const Reading r = read(join_lines(nine_lines()));
    ASSERT_TRUE(r.ok) << r.message;
    // The delivered block also describes a pattern list, while the ninth line here says 0
    // patterns, so its count and length are cleared. The slot table offset and keep_paragraphs
    // have no line in the file: the first is expected as zero, the second as the template has it.
    settings::SettingsBlock expected = settings::delivered_settings();
    expected.pattern_bytes = 0;
    expected.pattern_count = 0;
    expected.file_slot_table_offset = 0;
    expected.keep_paragraphs = settings::template_settings().keep_paragraphs;
    EXPECT_EQ(r.settings, expected);
}

TEST_F(CustomizationLinesTest, LineEndsAllReadTheSameLines) {
    const std::vector<std::string> lines = nine_lines();
    const Reading crlf = read(join_lines(lines));
    for (const char* end_text : {"\r", "\n", "\r\n"}) {
        const std::string end = end_text;
        std::string text = join_lines(lines, end);
        // Three endings of the file for each line end: the last line ended, the same with the DOS
        // end-of-file character 1A behind it, and the last line without its end.
        for (const std::string& variant : {text, text + "\x1A", text.substr(0, text.size() - end.size())}) {
            const Reading r = read(variant);
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.settings, crlf.settings);
            // Equal consoles mean that echoes end in CR LF whatever the file's own line ends are.
            EXPECT_EQ(r.console, crlf.console);
        }
    }
}

TEST_F(CustomizationLinesTest, CommentsAndLabelFields) {
    // A field is five characters, as in ">HU: ", and is dropped before the echo. A semicolon right
    // behind it makes the line a comment, so ">xx: ;not a setting" uses up no setting. ">abc" has
    // four characters and still uses up the #R line, with an empty value.
    const std::string text =
        "; a comment\r\n"
        ">HU: 2\r\n"
        ">xx: ;not a setting\r\n"
        ";\r\n"
        ">DC: N/W+,W+/C,C+/N\r\n"
        "D\r\n"
        ">abc\r\n"  // too short for a field: an empty #R line
        "8,2\r\n8\r\n2\r\nTINTARY.DOC\r\n0\r\n";
    const Reading r = read(text);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.settings.hue_state, 2);
    // The empty #R line gives 1, as "" does in FieldsEachLineFills.
    EXPECT_EQ(r.settings.standard_video_mode, 1);
    // Position 0 asks that the console begin with these five echoes back to back, so a comment
    // echoed between them would fail the test.
    EXPECT_EQ(r.console.find(echo("HU", "2") + echo("DC", "N/W+,W+/C,C+/N") + echo("CC", "D") +
                             echo("#R", "") + echo("FL", "8,2")),
              0u);
    EXPECT_EQ(r.console.find("comment"), std::string::npos);
    EXPECT_EQ(r.console.find("setting"), std::string::npos);
}

TEST_F(CustomizationLinesTest, EchoIsUntrimmedAndValueTrimmed) {
    const Reading r = read_with(7, "  my.doc   ");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(r.console.find(echo("DF", "  my.doc   ")), std::string::npos);
    // The explicit length 7 keeps the zero byte in the expected string; it checks that the blanks
    // behind the name were cut and not stored.
    EXPECT_EQ(std::string(r.settings.default_file_name.begin(), r.settings.default_file_name.begin() + 7),
              std::string("my.doc\0", 7));
}

// Each row: the line replaced, its text, and the message it gives (null for
// a line that is accepted).
TEST_F(CustomizationLinesTest, EveryLineAndItsMessage) {
    using namespace customizer;
    struct Case {
        std::size_t line;
        const char* text;
        const char* message;
    };
    // Numbers end at the first character that is no digit, so "1x" is 1. From 32768 up a number
    // counts as missing, not as out of range; 65536 must not wrap to 0, which the hue line would
    // accept. One blank may stand for the comma in "9 1", but two may not. Find rows run from 1 to
    // 20, and a file name may have 12 characters, so a thirteenth is too long. A count of 1 fails
    // here because no pattern line follows it.
    const Case cases[] = {
        {0, "", INTEGER_MISSING},
        {0, " 12 ", HUE_RANGE},
        {0, "1x", nullptr},
        {0, "  ;2", INTEGER_MISSING},
        {0, "3", HUE_RANGE},
        {0, "32768", INTEGER_MISSING},
        {0, "65535", INTEGER_MISSING},
        {0, "65536", INTEGER_MISSING},
        {0, "-1", INTEGER_MISSING},
        {1, "", DEFAULT_COLOURS_ERROR},
        {1, "N/W+, W+/C,C+/N", DEFAULT_COLOURS_ERROR},
        {1, "n/w+,w+/c,c+/n", nullptr},
        {1, "N/W+,W+/C", DEFAULT_COLOURS_ERROR},
        {1, "N/W+,W+/C,C+/N trailing", nullptr},
        {2, "e", nullptr},
        {2, "Enabled", nullptr},
        {2, "disabled", nullptr},
        {2, "x", COLOUR_CHANGING_ERROR},
        {2, "", COLOUR_CHANGING_ERROR},
        {3, "", nullptr},
        {3, "a", nullptr},
        {3, "Auto", nullptr},
        {4, "20,20", nullptr},
        {4, "1", INTEGER_MISSING},
        {4, "0,5", FIND_ROWS_RANGE},
        {4, "5,0", FIND_ROWS_RANGE},
        {4, "21,5", FIND_ROWS_RANGE},
        {4, "5,21", FIND_ROWS_RANGE},
        {4, "9 1", nullptr},
        {4, "9  1", INTEGER_MISSING},
        {4, "", INTEGER_MISSING},
        {5, "0", nullptr},
        {5, "30", nullptr},
        {5, "31", TAB_SIZE_RANGE},
        {6, "0", nullptr},
        {6, "3", START_COLUMN_RANGE},
        {6, "x", INTEGER_MISSING},
        {7, "ABCDEFGH.IJK", nullptr},
        {7, "ABCDEFGH.IJKL", TOO_LONG_LINE},
        {7, "", nullptr},
        {8, "31", PATTERN_COUNT_RANGE},
        {8, "", INTEGER_MISSING},
        {8, "1", PATTERNS_MISSING},
    };
    for (const Case& c : cases) {
        const Reading r = read_with(c.line, c.text);
        // EXPECT_STREQ takes two null pointers as equal and a null and a text as different, so
        // accepted rows need no branch of their own.
        EXPECT_STREQ(r.message, c.message) << "line " << c.line << ": '" << c.text << "'";
        EXPECT_EQ(r.ok, c.message == nullptr) << "line " << c.line << ": '" << c.text << "'";
    }
}

TEST_F(CustomizationLinesTest, FieldsEachLineFills) {
    EXPECT_EQ(read_with(0, "0").settings.hue_state, 0);
    EXPECT_EQ(read_with(2, "e").settings.colour_change_disabled, 0);
    EXPECT_EQ(read_with(3, "a").settings.standard_video_mode, 0);
    EXPECT_EQ(read_with(3, "").settings.standard_video_mode, 1);
    const Reading rows = read_with(4, "20,20");
    // Rows count from 1 in the file and from 0 in the block, so 20 becomes 19.
    EXPECT_EQ(rows.settings.find_row, 19);
    EXPECT_EQ(rows.settings.find_line_row, 19);
    EXPECT_EQ(read_with(5, "30").settings.tab_size, 30);
    EXPECT_EQ(read_with(6, "0").settings.start_column, 0);
    // Columns 0 and 1 both mean the first column, stored as 0.
    EXPECT_EQ(read_with(6, "1").settings.start_column, 0);
    const Reading colours = read_with(1, "b/g,r+/m,y/w+");
    // The background is the high half of the attribute, the foreground the low half, and + adds 8.
    // b/g is 1 on 2, 0x21; r+/m is 4 + 8 on 5, 0x5C; y/w+ is 6 on 7 + 8, 0xF6.
    EXPECT_EQ(colours.settings.text_attr, 0x21);
    EXPECT_EQ(colours.settings.alt_message_attr, 0x5C);
    EXPECT_EQ(colours.settings.default_find_attr, 0xF6);
    const Reading full_name = read_with(7, "abcdefgh.ijk");
    // A name of 12 characters fills the whole field, so no zero byte ends it; code that reads the
    // field must stop at 12.
    EXPECT_EQ(
        std::string(full_name.settings.default_file_name.begin(), full_name.settings.default_file_name.end()),
        "abcdefgh.ijk");
    // An empty line clears the name to zero bytes; the delivered name does not stay.
    EXPECT_EQ(read_with(7, "").settings.default_file_name, (std::array<std::uint8_t, 12>{}));
}

// A missing line is not an empty one: empty video mode and file name lines are accepted, but a
// file that ends before them fails. The message belongs to the step that found no line.
TEST_F(CustomizationLinesTest, MissingLinesFailWithTheirStepsMessage) {
    using namespace customizer;
    EXPECT_STREQ(read("; only\r\n; comments\r\n").message, INTEGER_MISSING);
    EXPECT_STREQ(read("").message, INTEGER_MISSING);
    EXPECT_STREQ(read("\x1A").message, INTEGER_MISSING);
    EXPECT_STREQ(read_with(1, nullptr).message, DEFAULT_COLOURS_ERROR);
    EXPECT_STREQ(read_with(2, nullptr).message, COLOUR_CHANGING_ERROR);
    EXPECT_STREQ(read_with(3, nullptr).message, VIDEO_MODE_MISSING);
    EXPECT_STREQ(read_with(4, nullptr).message, INTEGER_MISSING);
    EXPECT_STREQ(read_with(7, nullptr).message, DEFAULT_FILE_MISSING);
    EXPECT_STREQ(read_with(8, nullptr).message, INTEGER_MISSING);
}

TEST_F(CustomizationLinesTest, PatternSection) {
    const Reading two = read_with(
        8, "2",
        {"23 9 1 32 W+/W NNNNNNNN \" \"S32\" \"", "0 1 40 1 R+/N YYNNYNYY \"*\"", "this line is not read"});
    ASSERT_TRUE(two.ok) << two.message;
    EXPECT_EQ(two.settings.pattern_count, 2);
    EXPECT_EQ(two.settings.pattern_bytes, 19);
    // The first byte of a record is its length, here 11 and 8, 19 together. In the first record 23
    // is stored as 0x17, 9 as 8 because it is stored less one, 1 and 32 unchanged, and W+/W as
    // 0x7F. Its text is a blank, F0 20 for S32, and a blank. The third byte holds the Y and N
    // letters, 00 when all are N.
    EXPECT_EQ(two.patterns, (Bytes{0x0B, 0x17, 0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20, 0x08,
                                   0x00, 0xB9, 0x00, 0x28, 0x01, 0x0C, 0x2A}));
    EXPECT_NE(two.console.find(echo(" P", "0 1 40 1 R+/N YYNNYNYY \"*\"")), std::string::npos);
    EXPECT_EQ(two.console.find("not read"), std::string::npos);

    // An empty line where a pattern is due counts as a missing pattern.
    EXPECT_STREQ(read_with(8, "2", {"0 1 0 1 W/N NNNNNNNN 'a'", ""}).message, customizer::PATTERNS_MISSING);
    // The two lines differ in their third letter alone, and it is the second that is refused.
    EXPECT_STREQ(read_with(8, "2", {"0 1 0 1 W/N NNNNNNNN 'a'", "0 1 0 1 W/N NNYNNNNN 'a'"}).message,
                 customizer::PATTERN_ORDER);
    // With a count of 0 the line behind it is left unread, sound or not.
    const Reading none = read_with(8, "0", {"0 1 0 1 W/N NNNNNNNN 'a'"});
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.settings.pattern_bytes, 0);

    // The largest count with texts of 30 characters: each record is 7 fixed bytes and 30 of text,
    // 37, so the list is 1110 bytes.
    std::vector<std::string> thirty(30, "0 1 0 1 W/N NNNNNNNN '" + std::string(30, 'x') + "'");
    const Reading full = read_with(8, "30", thirty);
    ASSERT_TRUE(full.ok) << full.message;
    EXPECT_EQ(full.settings.pattern_bytes, 30 * 37);
}

TEST_F(CustomizationLinesTest, LongLineIsReadInPieces) {
    // The first 201 characters of a longer line are one line, the rest the
    // next: 201 blanks are an empty hue line, and the 7 behind them is not
    // seen by it.
    const Reading r = read(std::string(201, ' ') + "7\r\n");
    EXPECT_STREQ(r.message, customizer::INTEGER_MISSING);
    // Comparing the whole console shows that reading stopped at the first piece: an echo of the 7
    // would make it longer.
    EXPECT_EQ(r.console, echo("HU", std::string(201, ' ')));
    // 200 blanks and 2 make the hue line, the rest of the line the colours
    // line, and the file then ends at the colour changing line.
    const Reading pieces = read(std::string(200, ' ') + "2" + "N/W+,W+/C,C+/N\r\n");
    EXPECT_STREQ(pieces.message, customizer::COLOUR_CHANGING_ERROR);
    // Fields set by earlier steps stay in the state when a later step fails. N/W+ is 0 on 15, so
    // 0xF0.
    EXPECT_EQ(pieces.settings.hue_state, 2);
    EXPECT_EQ(pieces.settings.text_attr, 0xF0);
}

}  // namespace
}  // namespace customizer_test
