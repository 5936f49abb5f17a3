// Test hooks of the DOS programs, for headless runs that compare them with
// the model: with TINTKEYS=FILE in the environment, each waiting key read
// that finds the BIOS buffer empty first types the file's next key word (two
// bytes, low first), and at the file's end input has ended (every waiting
// read gives Escape); with TINTSCRN=FILE, every wait appends the screen to
// FILE: "S", rows, cursor row and column, cursor start and end line, then
// rows x 80 cells of character and attribute. Without them nothing changes.
#include <cstring>

#include "pc/dos/dos_machine.h"
#include "pc/dos/real_mode.h"

namespace pc::dos {

namespace {

constexpr std::uint16_t PSP_ENVIRONMENT = 0x2C;
constexpr std::uint32_t ENVIRONMENT_LIMIT = 0x8000;

// The value of NAME= in the environment block, or nullptr.
const char* environment_value(const Machine& machine, const char* name) {
    const std::uint8_t* psp = machine.memory(machine.psp_segment());
    const auto segment = static_cast<std::uint16_t>(psp[PSP_ENVIRONMENT] | psp[PSP_ENVIRONMENT + 1] << 8);
    const char* text = reinterpret_cast<const char*>(machine.memory(segment));
    const std::size_t length = std::strlen(name);
    std::uint32_t at = 0;
    while (at < ENVIRONMENT_LIMIT && text[at] != 0) {
        if (std::memcmp(text + at, name, length) == 0 && text[at + length] == '=')
            return text + at + length + 1;
        at += static_cast<std::uint32_t>(std::strlen(text + at)) + 1;
    }
    return nullptr;
}

}  // namespace

DosMachine::DosMachine() {
    if (const char* keys = environment_value(*this, "TINTKEYS")) {
        const HandleResult opened = dos_open(keys, DOS_ACCESS_READ);
        key_script_ = opened.ok() ? opened.handle : 0;
    }
    if (const char* screens = environment_value(*this, "TINTSCRN")) {
        const HandleResult created = dos_create(screens);
        screen_capture_ = created.ok() ? created.handle : 0;
    }
}

bool DosMachine::type_scripted_key() {
    std::uint16_t word = 0;
    const CountResult got = input_ended_ ? CountResult{} : dos_read(key_script_, &word, sizeof word);
    if (!got.ok() || got.count != sizeof word) {
        input_ended_ = true;
        return false;
    }
    keyboard_call(0x0500, word);
    return true;
}

void DosMachine::capture_screen() {
    if (screen_capture_ == 0)
        return;
    const std::uint8_t rows_byte = bios_byte(BDA_ROWS);
    const bool ega = bios_byte(BDA_EGA_INFO) != 0 && rows_byte > 10;
    const std::uint8_t rows = ega ? static_cast<std::uint8_t>(rows_byte + 1) : 25;
    const bool mono = bios_word(BDA_CRTC_PORT) == PORT_CRTC_MONOCHROME;
    const std::uint16_t cursor = bios_word(BDA_CURSOR_POSITIONS);
    const std::uint16_t shape = bios_word(BDA_CURSOR_TYPE);
    const std::uint8_t head[6] = {'S',
                                  rows,
                                  static_cast<std::uint8_t>(cursor >> 8),
                                  static_cast<std::uint8_t>(cursor),
                                  static_cast<std::uint8_t>(shape >> 8),
                                  static_cast<std::uint8_t>(shape)};
    dos_write(screen_capture_, head, sizeof head);
    dos_write(screen_capture_, memory(mono ? MONOCHROME_VIDEO_SEGMENT : COLOUR_VIDEO_SEGMENT),
              std::uint32_t{rows} * SCREEN_COLUMNS * 2);
}

}  // namespace pc::dos
