// libFuzzer target for the keystroke parameter: the input, cut at its NUL
// bytes, is the shell's arguments after the file name. Each one goes through
// the UTF-8 conversion and into the PSP command tail as the host puts it
// there; the parameter is parsed from the tail as the viewer reads it, and
// the input is parsed as it stands too.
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

// A converted argument is the CP437 form of the very characters given: its
// glyphs written back as UTF-8 are the argument again.
void check_conversion(const std::string& argument) {
    const std::string converted = host::utf8_to_cp437(argument);
    if (converted == argument)
        return;
    std::string back;
    for (char c : converted) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            back += c;
            continue;
        }
        char glyph[4];
        back.append(glyph, host::cp437_glyph_utf8(byte, glyph));
    }
    fuzz::require(back == argument);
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
