/*
 * Checks the text helpers and the reading of the DOS command tail and environment. The helpers
 * work in place or into a buffer of the caller, so the tests look at the terminator and the bytes
 * near the limit as well as at the text. The command-line tests either write raw bytes at offset
 * 81h of the PSP or let set_command_line build the tail, and the two ways treat blanks inside an
 * argument differently.
 */
#include "host/linux/linux_pc.h"
#include "console/command_line.h"
#include "console/text.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace console;

TEST(TextRoutines, UpperCaseTouchesOnlyAToZ) {
    // The signs @, [, ` and { are the direct neighbours of the letter ranges, so a range that is
    // one too wide would change them.
    char text[] = "abz AZ @[`{ \xe9\x81";
    upper_case_text(text);
    EXPECT_STREQ(text, "ABZ AZ @[`{ \xe9\x81");
    uint8_t area[] = {'a', 'b', 0, 'c'};
    upper_case_bytes(area, 4);  // counted, not ended by the zero byte
    EXPECT_EQ(area[3], 'C');
    upper_case_bytes(area, 0);
}

// Only blanks at the end are cut, and the new length is returned. Leading blanks stay, and a tab
// counts as text.
TEST(TextRoutines, ClearIfBlank) {
    const struct {
        const char* in;
        const char* out;
        uint32_t length;
    } cases[] = {{"   ", "", 0}, {"ab  ", "ab", 2}, {"  ab", "  ab", 4}, {"a\t", "a\t", 2}, {"", "", 0}};
    for (const auto& c : cases) {
        char buffer[16];
        std::strcpy(buffer, c.in);
        EXPECT_EQ(clear_if_blank(buffer), c.length) << c.in;
        EXPECT_STREQ(buffer, c.out);
    }
}

TEST(TextRoutines, CopyAndMeasure) {
    uint8_t source[] = "hello";
    uint8_t target[8];
    // The fill leaves no zero byte in the target, so the terminator after "hel" must come from
    // copy_text.
    std::memset(target, 'x', sizeof target);
    copy_text(source, target, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(target), "hel");
    EXPECT_EQ(measure_text(target), 3u);
}

TEST(TextRoutines, FormatNumber) {
    const struct {
        uint16_t value;
        const char* text;
    } cases[] = {{65535, " 65535"}, {23, "    23"}, {0, "     0"}, {100000 % 65536, " 34464"}};
    for (const auto& c : cases) {
        uint8_t out[7];
        format_wide_number(c.value, out, 6, sizeof out);
        EXPECT_STREQ(reinterpret_cast<char*>(out), c.text);
    }
    uint8_t wide[12];
    // The width of 6 is a minimum: seven digits are all written, and the length returned is 7.
    EXPECT_EQ(format_wide_number(1234567, wide, 6, sizeof wide), 7u);
    EXPECT_STREQ(reinterpret_cast<char*>(wide), "1234567");
    uint8_t tiny[4];
    format_wide_number(99999, tiny, 6, sizeof tiny);  // never beyond the capacity
    EXPECT_EQ(tiny[3], 0);
}

// The form of what the tail holds from a word on counts every argument that
// reaches there, one that begins with blanks before that word too.
TEST(CommandLine, FormOfTheArgumentsFromAWordCountsAnArgumentLedByBlanks) {
    host::LinuxPc m;
    // The blanks in front of the quote belong to the second argument, so the word found below
    // starts after the argument does. Its form must still be counted from there, although the
    // argument's first byte lies before that offset.
    m.set_command_line({"notes.txt", "  \"f\xE2\x82\xAC\""},
                       {pc::ArgumentForm::AS_GIVEN, pc::ArgumentForm::UTF8_ONLY});
    const TextSpan parameter = rest_of_tail(m, 1, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(parameter.text), parameter.length),
              "\"f\xE2\x82\xAC\"");
    EXPECT_EQ(form_of_arguments_from(m, parameter.offset), pc::ArgumentForm::UTF8_ONLY);
    EXPECT_EQ(form_of_arguments_from(m, 0x82), pc::ArgumentForm::UTF8_ONLY);
    const TextSpan none = rest_of_tail(m, 2, m.psp_segment());
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(form_of_arguments_from(m, none.offset), pc::ArgumentForm::AS_GIVEN);
}

TEST(CommandLine, WordsSeparatedByBlanksOnly) {
    host::LinuxPc m;
    uint8_t* tail = m.memory(m.psp_segment()) + 0x81;
    // The word "/f" follows one blank, five letters and two blanks, which puts it 8 bytes after
    // 81h.
    std::memcpy(tail, " a.txt  /f\r", 11);
    TextSpan first = get_argument(m, 0, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.text), first.length), "a.txt");
    TextSpan second = get_argument(m, 1, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.text), second.length), "/f");
    EXPECT_EQ(second.offset, 0x81 + 8);
    EXPECT_EQ(get_argument(m, 2, m.psp_segment()).length, 0);
    std::memcpy(tail, "a\tb \"c d\"\r", 10);
    EXPECT_EQ(get_argument(m, 0, m.psp_segment()).length, 3);  // a tab is no separator
    // The quoted part is split at its blank, so word 1 is the quote and the c.
    EXPECT_EQ(get_argument(m, 1, m.psp_segment()).length, 2);  // quotes mean nothing
}

TEST(CommandLine, OneShellArgumentWithBlanksIsOneWord) {
    host::LinuxPc m;
    // Unlike the raw tail above, an argument passed in this way stays one word whatever blanks it
    // holds.
    m.set_command_line({"My Notes.txt", "/f", "x y"});
    TextSpan name = get_argument(m, 0, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.text), name.length), "My Notes.txt");
    TextSpan keys = get_argument(m, 1, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys.text), keys.length), "/f");
    EXPECT_EQ(get_argument(m, 2, m.psp_segment()).length, 3);
    m.set_command_line({});
    EXPECT_EQ(get_argument(m, 0, m.psp_segment()).length, 0);
}

TEST(CommandLine, TailWithoutCrEndsAtTheSegment) {
    host::LinuxPc m;
    // The fill runs to the last byte of the 64 KB segment and makes a single word. Looking for a
    // second one must stop there and not run on or wrap round.
    std::memset(m.memory(m.psp_segment()) + 0x81, 'w', 0x10000 - 0x81);
    EXPECT_EQ(get_argument(m, 1, m.psp_segment()).length, 0);
}

TEST(CommandLine, ProgramPathBehindTheEnvironment) {
    host::LinuxPc m;
    m.set_environment({"COMSPEC=C:\\COMMAND.COM", "X=y"}, "/opt/tintaray/tintary");
    TextSpan path = program_path(m, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(path.text), path.length), "/opt/tintaray/tintary");
    // The span points into the environment's segment, although the call was given the PSP's.
    EXPECT_EQ(path.segment, m.environment_segment());
    m.set_environment({}, "/bin/v");
    path = program_path(m, m.psp_segment());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(path.text), path.length), "/bin/v");
}
