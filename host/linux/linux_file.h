#pragma once
// A DOS handle's Linux file, with a read-ahead block beneath the small DOS
// reads: results are the same as reading the file directly, only fewer
// system calls are made.

#include "pc/model/local_drive.h"

#include <cstdint>
#include <memory>

namespace host {

struct LinuxFile : pc::DriveFile {
    LinuxFile(int descriptor, uint8_t access) : fd(descriptor), access_mode(access) {}
    int fd = -1;
    uint8_t access_mode = pc::DOS_ACCESS_READ;
    uint64_t position = 0;
    // Bytes of the file from ahead_start; made at the first read, not zeroed.
    std::unique_ptr<uint8_t[]> ahead;
    uint32_t ahead_capacity = 0;
    uint64_t ahead_start = 0;
    uint32_t ahead_length = 0;

    ~LinuxFile() override;
    pc::CountResult read(void* destination, uint32_t count) override;
    pc::CountResult write(const void* source, uint32_t count) override;
    pc::SeekResult seek(uint8_t method, int64_t distance) override;
    void forget_ahead() override { ahead_length = 0; }
    pc::FileView view(uint32_t count) override;
    void make_ahead_buffer();
};

// DOS's code for a Linux errno.
pc::DosError dos_error_of_errno(int error);

}  // namespace host
