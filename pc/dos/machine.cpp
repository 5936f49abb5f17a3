// The program's own state on real DOS: the PSP, its command tail and the
// exit. The start-up code (start.asm) records the PSP and the paragraphs it
// kept for the program.
#include "pc/dos/dos_machine.h"
#include "pc/dos/real_mode.h"

extern "C" {
std::uint16_t dos_psp_segment = 0;
std::uint16_t dos_program_paragraphs = 0;
}

namespace pc {

namespace {

constexpr std::uint16_t PSP_TAIL_LENGTH = 0x80;
constexpr std::uint16_t PSP_TAIL = 0x81;
constexpr std::uint8_t CR = 0x0D;

bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }

// Where the index-th blank-separated word of the tail lies; a length of 0
// past the last word. DOS has no quoting, so words are all there is.
ArgumentSpan tail_word(const std::uint8_t* psp, std::uint16_t index) {
    const auto end = static_cast<std::uint16_t>(PSP_TAIL + psp[PSP_TAIL_LENGTH]);
    std::uint16_t at = PSP_TAIL;
    for (std::uint16_t word = 0;; ++word) {
        while (at < end && is_blank(psp[at]))
            ++at;
        if (at >= end || psp[at] == CR)
            return {};
        const std::uint16_t start = at;
        while (at < end && !is_blank(psp[at]) && psp[at] != CR)
            ++at;
        if (word == index)
            return {start, static_cast<std::uint16_t>(at - start)};
    }
}

}  // namespace

uint16_t Machine::psp_segment() const { return dos::dos_psp_segment; }

uint32_t Machine::program_paragraphs() const { return dos::dos_program_paragraphs; }

uint16_t Machine::argument_count() const {
    std::uint16_t count = 0;
    while (tail_word(memory(psp_segment()), count).length != 0)
        ++count;
    return count;
}

ArgumentSpan Machine::argument(uint16_t index) const { return tail_word(memory(psp_segment()), index); }

void Machine::dos_exit(uint8_t code) { dos::dos_call(static_cast<std::uint16_t>(0x4C00 | code)); }

void Machine::disable_interrupts() { asm volatile("cli" ::: "memory"); }

void Machine::enable_interrupts() { asm volatile("sti" ::: "memory"); }

}  // namespace pc
