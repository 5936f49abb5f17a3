// The program's own state on real DOS: the PSP and the exit.
#include "pc/dos/real_mode.h"
#include "pc/machine.h"

extern "C" {
std::uint16_t dos_psp_segment = 0;
std::uint16_t dos_program_paragraphs = 0;
}

namespace pc {

Machine::Machine() {
    config_.program_paragraphs = dos::dos_program_paragraphs;
    open_test_hooks();
}

std::uint16_t Machine::psp_segment() const { return dos::dos_psp_segment; }

void Machine::dos_exit(std::uint8_t code) { dos::dos_call(static_cast<std::uint16_t>(0x4C00 | code)); }

}  // namespace pc
