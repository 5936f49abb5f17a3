// DOS memory blocks (functions 48h, 49h, 4Ah).
#include "pc/dos/real_mode.h"
#include "pc/machine.h"

namespace pc {

namespace {

// The largest size a 16-bit register can ask for: 16 bytes short of 1 MB.
constexpr std::uint32_t MOST_PARAGRAPHS = 0xFFFF;

}  // namespace

MemoryResult Machine::dos_allocate(std::uint32_t paragraphs) {
    // Cut to 16 bits, 10001h paragraphs would become a request for 1 and succeed. Asking for FFFFh
    // instead makes DOS refuse and report its largest free block in BX.
    if (paragraphs > MOST_PARAGRAPHS)
        return {0, DOS_NOT_ENOUGH_MEMORY, dos::dos_call(0x4800, MOST_PARAGRAPHS).bx};
    const dos::Regs r = dos::dos_call(0x4800, static_cast<std::uint16_t>(paragraphs));
    if (r.carry())
        return {0, r.ax, r.bx};
    return {r.ax, DOS_OK, 0};
}

DosError Machine::dos_free(std::uint16_t segment) {
    dos::Regs r = dos::registers(0x4900);
    r.es = segment;
    dos::real_int21(&r);
    return r.carry() ? r.ax : DOS_OK;
}

MemoryResult Machine::dos_resize(std::uint16_t segment, std::uint32_t paragraphs) {
    // Too large a size is held at FFFFh rather than wrapped, which could shrink the block; DOS
    // then refuses it and BX tells how far the block can grow.
    const auto wanted =
        static_cast<std::uint16_t>(paragraphs > MOST_PARAGRAPHS ? MOST_PARAGRAPHS : paragraphs);
    dos::Regs r = dos::registers(0x4A00, wanted);
    r.es = segment;
    dos::real_int21(&r);
    if (r.carry())
        return {0, r.ax, r.bx};
    return {segment, DOS_OK, 0};
}

}  // namespace pc
