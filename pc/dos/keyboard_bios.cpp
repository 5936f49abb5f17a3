// Interrupt 16h on real DOS. A waiting read first shows the screen to the
// test capture (if one is on) and types the next scripted key (if a script
// is on), as the model's presenter and scripted key source do.
#include "pc/dos/dos_machine.h"
#include "pc/dos/real_mode.h"

namespace pc {

using dos::keyboard_call;

namespace {

constexpr std::uint16_t ESCAPE_WORD = 0x011B;
constexpr std::uint16_t BDA_TICK_COUNT = 0x6C;  // dword: ticks since midnight

bool is_waiting_read(std::uint8_t function) { return function == 0x00 || function == 0x10; }

}  // namespace

uint16_t Machine::bios_read_key(std::uint8_t function) {
    if (is_waiting_read(function)) {
        const dos::Regs peek = keyboard_call(static_cast<std::uint16_t>((function | 1) << 8));
        if (peek.zero()) {
            dos::DosMachine& machine = dos::dos_machine(*this);
            machine.capture_screen();
            if (machine.scripted() && !machine.type_scripted_key())
                return ESCAPE_WORD;
        }
    }
    return keyboard_call(static_cast<std::uint16_t>(function << 8)).ax;
}

int32_t Machine::bios_check_key(std::uint8_t function) {
    const dos::Regs r = keyboard_call(static_cast<std::uint16_t>(function << 8));
    return r.zero() ? -1 : std::int32_t{r.ax};
}

uint8_t Machine::bios_shift_flags() const { return static_cast<std::uint8_t>(keyboard_call(0x0200).ax); }

// The BIOS counts the ticks at 0040:006C. Read there, not through int 1Ah
// 00h, which would clear the midnight flag that DOS needs to turn the date.
uint32_t Machine::bios_tick_count() const {
    asm volatile("cli" ::: "memory");
    const std::uint32_t ticks =
        std::uint32_t{bios_word(BDA_TICK_COUNT)} | std::uint32_t{bios_word(BDA_TICK_COUNT + 2)} << 16;
    asm volatile("sti" ::: "memory");
    return ticks;
}

void Machine::present() { dos::dos_machine(*this).capture_screen(); }

// A PC keyboard never ends; a key script does.
bool Machine::input_ended() const { return dos::dos_machine(*this).input_ended(); }

}  // namespace pc
