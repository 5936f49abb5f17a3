// DOS file services (interrupt 21h) for the system code.
#include "pc/dos/real_mode.h"
#include "pc/machine.h"

namespace pc {

using dos::dos_call;
using dos::dos_call_at;
using dos::Regs;

namespace {

// Bytes per function 3Fh/40h call: under 64 KB, and a whole number of
// sectors so that large reads stay aligned.
constexpr std::uint32_t TRANSFER_BYTES = 0xFE00;

DosError error_of(const Regs& r) { return r.carry() ? r.ax : DOS_OK; }

HandleResult handle_of(const Regs& r) {
    if (r.carry())
        return {0, r.ax};
    return {r.ax, DOS_OK};
}

std::uint16_t transfer_size(std::uint32_t left) {
    return static_cast<std::uint16_t>(left < TRANSFER_BYTES ? left : TRANSFER_BYTES);
}

// Moves count bytes through function 3Fh (read) or 40h (write) in pieces one
// call can take, stopping at the first short transfer. It makes at least one
// call, which a write of 0 bytes needs.
CountResult transfer(std::uint16_t function, std::uint16_t handle, const void* buffer, std::uint32_t count) {
    CountResult result;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    do {
        const std::uint16_t wanted = transfer_size(count - result.count);
        const Regs r = dos_call_at(function, bytes + result.count, handle, wanted);
        if (r.carry())
            return {result.count, r.ax};
        result.count += r.ax;
        if (r.ax < wanted)
            break;
    } while (result.count < count);
    return result;
}

}  // namespace

HandleResult Machine::dos_open(const char* path, std::uint8_t access_mode) {
    return handle_of(dos_call_at(static_cast<std::uint16_t>(0x3D00 | access_mode), path));
}

DosError Machine::dos_close(std::uint16_t handle) { return error_of(dos_call(0x3E00, handle)); }

CountResult Machine::dos_read(std::uint16_t handle, void* destination, std::uint32_t count) {
    if (count == 0)
        return {};
    return transfer(0x3F00, handle, destination, count);
}

// A count of 0 still makes one call: it cuts the file at its position.
CountResult Machine::dos_write(std::uint16_t handle, const void* source, std::uint32_t count) {
    return transfer(0x4000, handle, source, count);
}

SeekResult Machine::dos_seek(std::uint16_t handle, std::uint8_t method, std::int64_t distance) {
    const auto d = static_cast<std::uint32_t>(distance);
    const Regs r = dos_call(static_cast<std::uint16_t>(0x4200 | method), handle,
                            static_cast<std::uint16_t>(d >> 16), static_cast<std::uint16_t>(d));
    if (r.carry())
        return {0, r.ax};
    return {std::uint64_t{r.dx} << 16 | r.ax, DOS_OK};
}

DosError Machine::dos_delete(const char* path) { return error_of(dos_call_at(0x4100, path)); }

DosError Machine::dos_rename(const char* from, const char* to) {
    Regs r = dos::registers(0x5600);
    const dos::FarAddress old_name = dos::far_address(from);
    const dos::FarAddress new_name = dos::far_address(to);
    r.ds = old_name.segment;
    r.dx = old_name.offset;
    r.es = new_name.segment;
    r.di = new_name.offset;
    dos::real_int21(&r);
    return error_of(r);
}

HandleResult Machine::dos_create(const char* path, std::uint16_t attributes) {
    return handle_of(dos_call_at(0x3C00, path, 0, attributes));
}

HandleResult Machine::dos_create_new(const char* path, std::uint16_t attributes) {
    return handle_of(dos_call_at(0x5B00, path, 0, attributes));
}

}  // namespace pc
