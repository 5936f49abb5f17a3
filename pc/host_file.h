#pragma once
// A DOS handle's Linux file, with a read-ahead block beneath the small DOS
// reads: results are the same as reading the file directly, only fewer
// system calls are made. Private to pc/.

#include "pc/dos_types.h"

#include <cstdint>
#include <memory>

namespace pc {

struct OpenFile {
    int fd = -1;
    uint8_t access_mode = DOS_ACCESS_READ;
    uint64_t position = 0;
    // Bytes of the file from ahead_start; made at the first read, not zeroed.
    std::unique_ptr<uint8_t[]> ahead;
    uint32_t ahead_capacity = 0;
    uint64_t ahead_start = 0;
    uint32_t ahead_length = 0;

    ~OpenFile();
    CountResult read(void* destination, uint32_t count);
    CountResult write(const void* source, uint32_t count);
    SeekResult seek(uint8_t method, int64_t distance);
    void forget_ahead() { ahead_length = 0; }
    void make_ahead_buffer();
};

// DOS's code for a Linux errno.
DosError dos_error_of_errno(int error);

}  // namespace pc
