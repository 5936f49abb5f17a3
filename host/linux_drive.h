#pragma once
// The model's local drive on the Linux file system: DOS names resolved
// ignoring the case of a to z (host/dos_names.h), regular files only, and
// the host's extension services over POSIX calls.

#include "pc/model/local_drive.h"

#include <string>

namespace host {

class LinuxDrive : public pc::LocalDrive {
  public:
    pc::DosError open(const char* name, uint8_t access_mode, std::unique_ptr<pc::DriveFile>& file) override;
    pc::DosError create(const char* name, pc::CreateMode mode, std::unique_ptr<pc::DriveFile>& file) override;
    pc::DosError remove(const char* name) override;
    pc::DosError rename(const char* from, const char* to) override;

    bool replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                      uint32_t new_file_mode) override;
    bool may_replace(const char* name) override;
    bool exists(const char* name) override;
    bool same_file(const char* a, const char* b) override;
    bool user_settings_file(const char* program_path, char* name, uint32_t size, bool make_folders) override;

    // The Linux path a DOS name resolves to ("" when it resolves nowhere).
    std::string resolve_name(const char* name) const;
};

}  // namespace host
