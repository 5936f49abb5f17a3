// DOS file services (interrupt 21h) for the system code.
#include <cstring>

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
constexpr std::uint16_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr std::uint16_t ATTRIBUTE_DIRECTORY = 0x10;
// Function 5Ah writes the new name behind the folder: 13 bytes.
constexpr std::size_t LONGEST_FOLDER = 64;

DosError error_of(const Regs& r) { return r.carry() ? r.ax : DOS_OK; }

std::uint16_t transfer_size(std::uint32_t left) {
    return static_cast<std::uint16_t>(left < TRANSFER_BYTES ? left : TRANSFER_BYTES);
}

}  // namespace

HandleResult Machine::dos_open(const char* path, std::uint8_t access_mode) {
    const Regs r = dos_call_at(static_cast<std::uint16_t>(0x3D00 | access_mode), path);
    if (r.carry())
        return {0, r.ax};
    return {r.ax, DOS_OK};
}

DosError Machine::dos_close(std::uint16_t handle) { return error_of(dos_call(0x3E00, handle)); }

CountResult Machine::dos_read(std::uint16_t handle, void* destination, std::uint32_t count) {
    CountResult result;
    auto* bytes = static_cast<std::uint8_t*>(destination);
    while (result.count < count) {
        const std::uint16_t wanted = transfer_size(count - result.count);
        const Regs r = dos_call_at(0x3F00, bytes + result.count, handle, wanted);
        if (r.carry())
            return {result.count, r.ax};
        result.count += r.ax;
        if (r.ax < wanted)
            break;
    }
    return result;
}

// A count of 0 still makes one call: it cuts the file at its position.
CountResult Machine::dos_write(std::uint16_t handle, const void* source, std::uint32_t count) {
    CountResult result;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    do {
        const std::uint16_t wanted = transfer_size(count - result.count);
        const Regs r = dos_call_at(0x4000, bytes + result.count, handle, wanted);
        if (r.carry())
            return {result.count, r.ax};
        result.count += r.ax;
        if (r.ax < wanted)
            break;
    } while (result.count < count);
    return result;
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

// DOS renames only onto a free name: the file standing there is deleted
// first, so a failure between the two leaves the new file under its
// temporary name and no file under the old one.
DosError Machine::dos_rename(const char* from, const char* to) {
    for (int attempt = 0;; ++attempt) {
        Regs r = dos::registers(0x5600);
        const dos::FarAddress old_name = dos::far_address(from);
        const dos::FarAddress new_name = dos::far_address(to);
        r.ds = old_name.segment;
        r.dx = old_name.offset;
        r.es = new_name.segment;
        r.di = new_name.offset;
        dos::real_int21(&r);
        if (!r.carry())
            return DOS_OK;
        if (attempt > 0 || r.ax != DOS_ACCESS_DENIED || dos_delete(to) != DOS_OK)
            return r.ax;
    }
}

HandleResult Machine::dos_create_temporary(const char* directory, std::string& name) {
    char path[LONGEST_FOLDER + 2 + 13];
    std::size_t length = std::strlen(directory);
    if (length > LONGEST_FOLDER)
        return {0, DOS_PATH_NOT_FOUND};
    std::memcpy(path, directory, length);
    if (length > 0 && path[length - 1] != '\\' && path[length - 1] != '/' && path[length - 1] != ':')
        path[length++] = '\\';
    path[length] = 0;
    const Regs r = dos_call_at(0x5A00, path);
    if (r.carry())
        return {0, r.ax};
    name = path;
    return {r.ax, DOS_OK};
}

// DOS has one permission: the read-only attribute. It stands for the write
// bits; a folder has the search bits too.
DosError Machine::file_permissions(const char* path, std::uint32_t& mode) {
    const Regs r = dos_call_at(0x4300, path);
    if (r.carry())
        return r.ax;
    mode = (r.cx & ATTRIBUTE_READ_ONLY) != 0 ? 0444u : 0666u;
    if ((r.cx & ATTRIBUTE_DIRECTORY) != 0)
        mode |= 0111u;
    return DOS_OK;
}

DosError Machine::set_file_permissions(const char* path, std::uint32_t mode) {
    const std::uint16_t attributes = (mode & 0222u) != 0 ? 0 : ATTRIBUTE_READ_ONLY;
    return error_of(dos_call_at(0x4301, path, 0, attributes));
}

bool Machine::may_write(const char* path) const {
    const Regs r = dos_call_at(0x4300, path);
    return !r.carry() && (r.cx & ATTRIBUTE_READ_ONLY) == 0;
}

}  // namespace pc
