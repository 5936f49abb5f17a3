#pragma once
// Calls into the real-mode BIOS and DOS (real_calls.asm), and the
// translation between this program's pointers and real-mode addresses.
//
// Every pointer is a 32-bit offset from the data segment's base (DS * 16),
// reachable in unreal mode (start.asm): the real-mode address S:O is the
// pointer S * 16 + O - DS * 16, wrapping below DS.

#include <cstdint>

namespace pc::dos {

// Registers in and out of one interrupt; flags as the interrupt left them.
struct Regs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
    bool carry() const { return (flags & 0x0001) != 0; }
    bool zero() const { return (flags & 0x0040) != 0; }
};

extern "C" void real_int10(Regs* registers);
extern "C" void real_int16(Regs* registers);
extern "C" void real_int21(Regs* registers);

// Set by the start-up code.
extern "C" std::uint16_t dos_psp_segment;
extern "C" std::uint16_t dos_program_paragraphs;

inline std::uint16_t data_segment() {
    std::uint16_t value;
    asm volatile("mov %%ds, %0" : "=r"(value));
    return value;
}

// A real-mode address: a segment and an offset below 16.
struct FarAddress {
    std::uint16_t segment;
    std::uint16_t offset;
};

inline FarAddress far_address(const void* pointer) {
    const std::uint32_t linear =
        std::uint32_t{data_segment()} * 16u + reinterpret_cast<std::uint32_t>(pointer);
    return {static_cast<std::uint16_t>(linear >> 4), static_cast<std::uint16_t>(linear & 15)};
}

inline std::uint8_t* segment_pointer(std::uint16_t segment) {
    return reinterpret_cast<std::uint8_t*>((std::uint32_t{segment} - data_segment()) * 16u);
}

// Registers with DS and ES at the data segment, as most calls want them.
inline Regs registers(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.ds = r.es = data_segment();
    return r;
}

inline Regs dos_call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Regs r = registers(ax, bx, cx, dx);
    real_int21(&r);
    return r;
}

// A DOS call whose DS:DX names a file (or a buffer).
inline Regs dos_call_at(std::uint16_t ax, const void* where, std::uint16_t bx = 0, std::uint16_t cx = 0) {
    Regs r = registers(ax, bx, cx);
    const FarAddress address = far_address(where);
    r.ds = address.segment;
    r.dx = address.offset;
    real_int21(&r);
    return r;
}

inline Regs video_call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Regs r = registers(ax, bx, cx, dx);
    real_int10(&r);
    return r;
}

inline Regs keyboard_call(std::uint16_t ax, std::uint16_t cx = 0) {
    Regs r = registers(ax, 0, cx);
    real_int16(&r);
    return r;
}

}  // namespace pc::dos
