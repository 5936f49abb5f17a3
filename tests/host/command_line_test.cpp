#include "host/linux/linux_pc.h"
#include "host/linux/command_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

struct Conversion {
    const char* name;
    std::string utf8;
    std::string cp437;
};

const Conversion CONVERSIONS[] = {
    {"ascii unchanged", "f\"notes\"/R", "f\"notes\"/R"},
    {"accented letter", "\"\xC3\xA9\"", "\"\x82\""},
    {"several characters",
     "f\"Gr\xC3\xB6\xC3\x9F"
     "e\"/R",
     "f\"Gr\x94\xE1"
     "e\"/R"},
    {"box drawing and no-break space", "\xE2\x94\x80\xC2\xA0", "\xC4\xFF"},
    {"look-alike typed for sharp s", "\xCE\xB2", "\xE1"},
    // Kept as the shell's bytes: one character without a CP437 byte keeps
    // the whole argument, so no half-converted text reaches the viewer.
    {"euro sign", "\"\xC3\xA9\xE2\x82\xAC\"", "\"\xC3\xA9\xE2\x82\xAC\""},
    {"already code page 437", "\"\x82\"", "\"\x82\""},
    {"cut short", "\"\xC3", "\"\xC3"},
    {"overlong slash", "\xC0\xAF", "\xC0\xAF"},
    {"surrogate half", "\xED\xA0\x80", "\xED\xA0\x80"},
    {"beyond unicode", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
    // The note glyph is drawn for CR; mapping it back would end the
    // parameter early, so control glyphs are not taken from the shell.
    {"glyph of a control byte", "\"\xE2\x99\xAA\"", "\"\xE2\x99\xAA\""},
};

TEST(CommandLine, KeystrokeTextFromUtf8ToCodePage437) {
    for (const Conversion& c : CONVERSIONS) {
        EXPECT_EQ(host::utf8_to_cp437(c.utf8), c.cp437) << c.name;
    }
}

std::string tail(const pc::PcModel& machine) {
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    return std::string(reinterpret_cast<const char*>(psp + 0x81), psp[0x80]);
}

TEST(CommandLine, OnlyKeystrokeArgumentsAreConverted) {
    // A file name in UTF-8 is opened on Linux as it is, in either mode.
    const char* argv[] = {"tintary", "r\xC3\xA9sum\xC3\xA9.txt", "f\"\xC3\xA9\"", "/R", nullptr};
    host::LinuxPc viewer;
    host::set_command_line(viewer, 4, argv, host::LaterArguments::Keystrokes);
    EXPECT_EQ(tail(viewer), " r\xC3\xA9sum\xC3\xA9.txt f\"\x82\" /R");
    ASSERT_EQ(viewer.arguments().size(), 3u);
    EXPECT_EQ(viewer.arguments()[1].length, 4u);  // boundaries follow the new length

    host::LinuxPc customizer;
    host::set_command_line(customizer, 4, argv);
    EXPECT_EQ(tail(customizer), " r\xC3\xA9sum\xC3\xA9.txt f\"\xC3\xA9\" /R");
}

TEST(CommandLine, ArgumentsKeptWholeAndProgramPathReal) {
    host::LinuxPc machine;
    const char* argv[] = {"tintary", "My Notes.txt", "Keys", "F", nullptr};
    host::set_command_line(machine, 4, argv);
    ASSERT_EQ(machine.arguments().size(), 3u);
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    const pc::ArgumentSpan first = machine.arguments()[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp + first.offset), first.length), "My Notes.txt");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(psp + 0x81), psp[0x80]), " My Notes.txt Keys F");
    EXPECT_EQ(psp[0x81 + psp[0x80]], 0x0D);

    char real[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", real), nullptr);
    EXPECT_EQ(host::program_path(), std::string(real));
    // No environment strings are copied: the block is the closing zero, the
    // count word 1 and that path.
    const std::uint8_t* env = machine.memory(machine.environment_segment());
    EXPECT_EQ(env[0], 0);
    EXPECT_EQ(env[1] | env[2] << 8, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(env + 3)), std::string(real));
}

// Keystroke text with a character code page 437 lacks keeps its bytes and
// says so, so that the viewer can refuse it; text that is no UTF-8 at all is
// taken as code page 437 bytes, as before.
TEST(CommandLine, KeystrokeTextCp437CannotHoldIsMarked) {
    const char* argv[] = {"tintary", "notes.txt", "\"f\xE2\x82\xACx\"", "\"\xC3\xA9\"", "\"\x82\"", nullptr};
    host::LinuxPc viewer;
    host::set_command_line(viewer, 5, argv, host::LaterArguments::Keystrokes);
    EXPECT_EQ(tail(viewer), " notes.txt \"f\xE2\x82\xACx\" \"\x82\" \"\x82\"");
    ASSERT_EQ(viewer.arguments().size(), 4u);
    EXPECT_EQ(viewer.arguments()[0].form, pc::ArgumentForm::AS_GIVEN);
    EXPECT_EQ(viewer.arguments()[1].form, pc::ArgumentForm::UTF8_ONLY);
    EXPECT_EQ(viewer.arguments()[2].form, pc::ArgumentForm::AS_GIVEN);
    EXPECT_EQ(viewer.arguments()[3].form, pc::ArgumentForm::AS_GIVEN);
}

}  // namespace
