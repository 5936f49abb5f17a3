// Whole-file reading and writing for the build tools (plain C stdio: the
// tools run on the build machine, not through the PC model).
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace tools {

// Reads the whole file into bytes; false when it cannot be read.
inline bool read_file(const char* path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Writes bytes as the whole file; false when any of it cannot be written.
inline bool write_file(const char* path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace tools
