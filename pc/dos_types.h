#pragma once
// Results of the DOS services of the model: plain structs with DOS's own
// error numbering, 0 meaning success. No service throws.

#include <cstdint>

namespace pc {

using DosError = uint16_t;

constexpr DosError DOS_OK = 0;
constexpr DosError DOS_INVALID_FUNCTION = 1;  // also: a seek method other than 0, 1, 2
constexpr DosError DOS_FILE_NOT_FOUND = 2;
constexpr DosError DOS_PATH_NOT_FOUND = 3;
constexpr DosError DOS_TOO_MANY_OPEN_FILES = 4;
constexpr DosError DOS_ACCESS_DENIED = 5;
constexpr DosError DOS_INVALID_HANDLE = 6;
constexpr DosError DOS_ARENA_TRASHED = 7;
constexpr DosError DOS_NOT_ENOUGH_MEMORY = 8;
constexpr DosError DOS_INVALID_BLOCK = 9;
constexpr DosError DOS_INVALID_ACCESS = 12;
constexpr DosError DOS_NOT_SAME_DEVICE = 17;
constexpr DosError DOS_SEEK_ERROR = 25;
constexpr DosError DOS_WRITE_FAULT = 29;
constexpr DosError DOS_READ_FAULT = 30;
constexpr DosError DOS_FILE_EXISTS = 80;

// Predefined handles.
constexpr uint16_t DOS_STANDARD_INPUT = 0;
constexpr uint16_t DOS_STANDARD_OUTPUT = 1;
constexpr uint16_t DOS_STANDARD_ERROR = 2;
constexpr uint16_t DOS_STANDARD_AUX = 3;
constexpr uint16_t DOS_STANDARD_PRINTER = 4;

// Access modes of function 3Dh.
constexpr uint8_t DOS_ACCESS_READ = 0;
constexpr uint8_t DOS_ACCESS_WRITE = 1;
constexpr uint8_t DOS_ACCESS_READ_WRITE = 2;

// Methods of function 42h.
constexpr uint8_t DOS_SEEK_FROM_START = 0;
constexpr uint8_t DOS_SEEK_FROM_CURRENT = 1;
constexpr uint8_t DOS_SEEK_FROM_END = 2;

// 3Ch, 3Dh, 5Ah, 5Bh: a handle or an error.
struct HandleResult {
    uint16_t handle = 0;
    DosError error = DOS_OK;
    bool ok() const { return error == DOS_OK; }
};

// 3Fh, 40h: bytes moved or an error.
struct CountResult {
    uint32_t count = 0;
    DosError error = DOS_OK;
    bool ok() const { return error == DOS_OK; }
};

// 42h: the new position, 64 bits wide on this host.
struct SeekResult {
    uint64_t position = 0;
    DosError error = DOS_OK;
    bool ok() const { return error == DOS_OK; }
};

// 48h, 4Ah: the block's segment, or an error with the largest block that
// could have been had (in paragraphs), as DOS returns it in BX.
struct MemoryResult {
    uint16_t segment = 0;
    DosError error = DOS_OK;
    uint32_t largest_paragraphs = 0;
    bool ok() const { return error == DOS_OK; }
};

}  // namespace pc
