// libFuzzer target for the keystroke parameter: the input, cut at its NUL
// bytes, is the shell's arguments after the file name. Each one goes through
// the UTF-8 conversion (checked against a strict reading of UTF-8) and into
// the PSP command tail as the host puts it there, for a code page 437 view
// and for a UTF-8 one; the parameter is parsed from the tail as the viewer
// reads it (void when a character has no CP437 byte), and the input is
// parsed as it stands too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "host/linux/command_line.h"
#include "console/command_line.h"
#include "host/terminal/cp437.h"
#include "host/linux/linux_pc.h"
#include "viewer/commands/keystroke_parser.h"

namespace {

struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;  // 0: no valid UTF-8 character starts here
};

// The UTF-8 character at text[at], read strictly: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
Decoded decode_utf8(const std::string& text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead >= 0xF8 || at + length > text.size())
        return {};
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {};
        code_point = code_point << 6 | (next & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < shortest[length] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point < 0xE000))
        return {};
    return {code_point, length};
}

// The conversion against a strict reading of the argument: invalid UTF-8
// stays as it is; valid UTF-8 with a character that code page 437 lacks
// stays as it is, so marked; anything else becomes one CP437 byte per
// character, the byte that a key typing it gives. True when it lacks one.
bool check_conversion(const std::string& argument) {
    std::string expected;
    bool valid = true;
    bool lacks = false;
    for (std::size_t at = 0; at < argument.size() && valid;) {
        const Decoded character = decode_utf8(argument, at);
        valid = character.length != 0;
        const int byte = character.code_point < 0x80 ? static_cast<int>(character.code_point)
                                                     : host::unicode_to_cp437(character.code_point);
        lacks |= byte < 0;
        expected += static_cast<char>(byte);
        at += character.length;
    }
    const host::Cp437Text converted = host::to_cp437(argument);
    if (!valid || lacks)
        fuzz::require(converted.bytes == argument && converted.lacks_characters == (valid && lacks));
    else
        fuzz::require(converted.bytes == expected && !converted.lacks_characters);
    return valid && lacks;
}

void check_list(const viewer::KeystrokeList& keys) {
    fuzz::require(keys.count <= viewer::KEYSTROKE_LIMIT);
    fuzz::require(keys.valid || keys.count == 0);
}

bool same(const viewer::KeystrokeList& a, const viewer::KeystrokeList& b) {
    if (a.valid != b.valid || a.count != b.count)
        return false;
    for (std::size_t i = 0; i < a.count; ++i) {
        if (a.words[i] != b.words[i])
            return false;
    }
    return true;
}

// The parameter as the viewer finds it: the tail from its second word on,
// void when a shell argument in it is not there as given.
viewer::KeystrokeList parse_from_tail(pc::PcModel& machine) {
    const console::TextSpan text = console::rest_of_tail(machine, 1, machine.psp_segment());
    if (console::form_of_arguments_from(machine, text.offset) != pc::ArgumentForm::AS_GIVEN)
        return viewer::KeystrokeList{false};
    return viewer::parse_keystrokes(text.text, text.length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As it stands: parsing ends at the first CR.
    const viewer::KeystrokeList whole = viewer::parse_keystrokes(data, size);
    check_list(whole);
    std::size_t cr = 0;
    while (cr < size && data[cr] != 13)
        ++cr;
    fuzz::require(same(whole, viewer::parse_keystrokes(data, cr)));

    // As the shell's arguments.
    std::vector<std::string> arguments = {"tintary", "FILE.TXT"};
    std::string piece;
    for (std::size_t i = 0; i < size && arguments.size() < 12; ++i) {
        if (data[i] != 0) {
            piece += static_cast<char>(data[i]);
            continue;
        }
        arguments.push_back(piece);
        piece.clear();
    }
    arguments.push_back(piece);
    std::vector<const char*> argv;
    bool lacks = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        lacks |= check_conversion(arguments[i]) && i >= 2;
        argv.push_back(arguments[i].c_str());
    }
    // Typed into a code page 437 view, and into a UTF-8 one as given.
    host::LinuxPc machine;
    host::set_command_line(machine, static_cast<int>(argv.size()), argv.data(),
                           host::LaterArguments::Keystrokes);
    const viewer::KeystrokeList keys = parse_from_tail(machine);
    check_list(keys);
    fuzz::require(!lacks || !keys.valid);
    host::LinuxPc utf8_machine;
    host::set_command_line(utf8_machine, static_cast<int>(argv.size()), argv.data(),
                           host::LaterArguments::Utf8Keystrokes);
    check_list(parse_from_tail(utf8_machine));
    return 0;
}
