#include "host/linux/command_line.h"

#include "host/terminal/key_decoder.h"

#include <climits>
#include <cstdlib>
#include <span>
#include <sys/auxv.h>
#include <unistd.h>
#include <vector>

namespace host {

namespace {

std::string real_path(const char* name) {
    char* resolved = name == nullptr ? nullptr : realpath(name, nullptr);
    if (resolved == nullptr)
        return "";
    std::string path(resolved);
    std::free(resolved);
    return path;
}

}  // namespace

std::string program_path_from(const char* exe_link, const char* exec_name) {
    char buffer[PATH_MAX + 1];
    const ssize_t n = readlink(exe_link, buffer, PATH_MAX);
    if (n > 0)
        return std::string(buffer, static_cast<std::size_t>(n));
    // The name execve was given, as the shell found it on PATH or as typed
    // with its folder; relative to the folder the program started in, which
    // is still the current one.
    return real_path(exec_name);
}

std::string program_path() {
    return program_path_from("/proc/self/exe", reinterpret_cast<const char*>(getauxval(AT_EXECFN)));
}

namespace {

// The bytes of the UTF-8 character that lead starts, 0 when it starts none.
std::size_t utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

Cp437Text to_cp437(const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    Cp437Text out;
    std::size_t at = 0;
    bool lacks = false;
    while (at < bytes.size()) {
        if (bytes[at] < 0x80) {
            out.bytes += static_cast<char>(bytes[at++]);
            continue;
        }
        // The key decoder reads UTF-8 strictly and maps it as typed keys are
        // mapped; the control glyphs are not mapped back, so no CR or other
        // control byte can appear that the shell did not pass.
        const DecodeStep step = decode_key(bytes.subspan(at), false, true);
        if (!step.has_key) {
            // A whole character that has no CP437 byte, or no UTF-8 at all.
            if (step.length != utf8_length(bytes[at]))
                return Cp437Text{text, false};
            lacks = true;
        }
        out.bytes += static_cast<char>(step.word & 0xFF);
        at += step.length;
    }
    if (lacks)
        return Cp437Text{text, true};
    return out;
}

void set_command_line(pc::PcModel& machine, int argc, const char* const* argv, LaterArguments later) {
    std::vector<std::string> arguments;
    std::vector<pc::ArgumentForm> forms;
    for (int i = 1; i < argc; ++i) {
        Cp437Text text{argv[i]};
        if (i > 1 && later == LaterArguments::Keystrokes)
            text = to_cp437(argv[i]);
        arguments.push_back(text.bytes);
        forms.push_back(text.lacks_characters ? pc::ArgumentForm::UTF8_ONLY : pc::ArgumentForm::AS_GIVEN);
    }
    machine.set_command_line(arguments, forms);
    // Of the environment only the colour answer is handed on.
    std::vector<std::string> strings;
    if (const char* colour = std::getenv("TINTARY_COLOR"))
        strings.push_back(std::string("TINTARY_COLOR=") + colour);
    machine.set_environment(strings, program_path());
}

}  // namespace host
