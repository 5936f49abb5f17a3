// libFuzzer target for the keystroke parameter: the input, cut at its NUL
// bytes, is the shell's arguments after the file name. Each one goes through
// the UTF-8 conversion (checked against a strict reading of UTF-8) and into
// the PSP command tail as the host puts it there; the parameter is parsed
// from the tail as the viewer reads it, and the input is parsed as it
// stands too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "host/command_line.h"
#include "host/cp437.h"
#include "host/linux_pc.h"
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

// An argument that is converted was valid UTF-8, and each of its characters
// became the one CP437 byte that a key typing it gives.
void check_conversion(const std::string& argument) {
    const std::string converted = host::utf8_to_cp437(argument);
    if (converted == argument)
        return;
    std::size_t at = 0;
    for (char c : converted) {
        fuzz::require(at < argument.size());
        const Decoded character = decode_utf8(argument, at);
        fuzz::require(character.length != 0);
        fuzz::require(host::unicode_to_cp437(character.code_point) == static_cast<std::uint8_t>(c));
        at += character.length;
    }
    fuzz::require(at == argument.size());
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

// The parameter as the viewer finds it: from the second argument's first
// byte to the CR that ends the tail.
viewer::KeystrokeList parse_from_tail(const pc::PcModel& machine) {
    if (machine.arguments().size() < 2)
        return viewer::parse_keystrokes(nullptr, 0);
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    const std::size_t start = machine.arguments()[1].offset;
    std::size_t end = start;
    while (end < 0x10000 && psp[end] != 13)
        ++end;
    return viewer::parse_keystrokes(psp + start, end - start);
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
    for (const std::string& argument : arguments) {
        check_conversion(argument);
        argv.push_back(argument.c_str());
    }
    host::LinuxPc machine;
    host::set_command_line(machine, static_cast<int>(argv.size()), argv.data(),
                           host::LaterArguments::Keystrokes);
    check_list(parse_from_tail(machine));
    return 0;
}
