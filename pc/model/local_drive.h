#pragma once
// The model's disk: a local drive whose files live on the host, as a DOS
// emulator mounts a host folder as a drive. The model keeps the DOS handles
// and the predefined devices; the drive opens, reads, writes, moves, renames
// and deletes the files behind them, and answers the host's extension
// services (pc/host_services.h). host/ implements it on the Linux file
// system; names are the program's own, resolved by the drive.

#include "pc/dos_types.h"
#include "pc/host_services.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pc {

// One open file of the drive, behind one DOS handle.
class DriveFile {
  public:
    virtual ~DriveFile() = default;
    virtual CountResult read(void* destination, uint32_t count) = 0;
    // A count of 0 cuts or extends the file at the position, as on DOS.
    virtual CountResult write(const void* source, uint32_t count) = 0;
    virtual SeekResult seek(uint8_t method, int64_t distance) = 0;
    // The file may have changed through another handle: bytes read ahead
    // are no longer to be trusted.
    virtual void forget_ahead() {}
    // A file still arriving takes in more of its source (pc/host_services.h);
    // a file on disk is whole.
    virtual ReadOnResult read_on(uint32_t max_bytes, uint32_t wait_ms) {
        (void)max_bytes;
        (void)wait_ms;
        return ReadOnResult{};
    }
    // view_file (pc/host_services.h): a file that cannot be viewed is read.
    virtual FileView view(uint32_t count) {
        (void)count;
        return FileView{};
    }
};

// How create makes its file.
enum class CreateMode {
    TRUNCATE,   // 3Ch: an existing file is emptied
    EXCLUSIVE,  // 5Bh: an existing file is an error (80)
};

class LocalDrive {
  public:
    virtual ~LocalDrive() = default;
    // access_mode is 3Dh's: DOS_ACCESS_READ, _WRITE or _READ_WRITE.
    virtual DosError open(const char* name, uint8_t access_mode, std::unique_ptr<DriveFile>& file) = 0;
    virtual DosError create(const char* name, CreateMode mode, std::unique_ptr<DriveFile>& file) = 0;
    virtual DosError remove(const char* name) = 0;
    virtual DosError rename(const char* from, const char* to) = 0;

    // The host's extension services, as pc/host_services.h describes them.
    virtual bool replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                              uint32_t new_file_mode) = 0;
    virtual bool may_replace(const char* name) = 0;
    virtual bool exists(const char* name) = 0;
    virtual bool same_file(const char* a, const char* b) = 0;
    virtual bool user_settings_file(const char* program_path, char* name, uint32_t size,
                                    bool make_folders) = 0;
    virtual bool user_state_file(const char* base_name, char* name, uint32_t size, bool make_folders) {
        (void)base_name;
        (void)name;
        (void)size;
        (void)make_folders;
        return false;
    }
    // view_was_whole (pc/host_services.h) for the drive's last view.
    virtual bool view_was_whole() { return true; }
    // Why the last open of name was refused, in the host's words; empty
    // when the drive's last refusal was of another name, or there was none.
    virtual std::string refusal_reason(const char* name) const {
        (void)name;
        return {};
    }
};

}  // namespace pc
