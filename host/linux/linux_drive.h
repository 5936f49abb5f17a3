#pragma once
// The model's local drive on the Linux file system: DOS names resolved
// ignoring the case of a to z (host/linux/dos_names.h), regular files only, and
// the host's extension services over POSIX calls. Input that arrives while
// it is read (standard input, a FIFO) is opened as its spool
// (host/linux/input_spool.h), a regular file that grows.

#include "host/linux/input_spool.h"
#include "pc/model/local_drive.h"

#include <map>
#include <set>
#include <memory>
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
    bool user_state_file(const char* base_name, char* name, uint32_t size, bool make_folders) override;
    bool view_was_whole() override;
    std::string refusal_reason(const char* name) const override;

    // The Linux path a DOS name resolves to ("" when it resolves nowhere).
    std::string resolve_name(const char* name) const;

    // Opening name (exactly as given) reads the input of spool: "(STDIN)"
    // for standard input.
    void serve_input(const std::string& name, std::unique_ptr<InputSpool> spool);
    // Whether a FIFO opened for reading is served so too (the viewer's
    // drive); otherwise it is refused like any file that is not regular.
    void spool_fifos(bool on) { spool_fifos_ = on; }
    // Whether the viewer's drive shows a compressed file decoded (else as
    // its bytes, `--raw`).
    void decompress(bool on) { decompress_ = on; }

  private:
    pc::DosError open_spool(const std::string& name, std::unique_ptr<pc::DriveFile>& file);
    pc::DosError open_fifo(const std::string& name, const std::string& path,
                           std::unique_ptr<pc::DriveFile>& file, std::string& reason);

    bool open_decoded(const std::string& name, const std::string& path, std::unique_ptr<pc::DriveFile>& file);
    pc::DosError open_named(const char* name, uint8_t access_mode, std::unique_ptr<pc::DriveFile>& file,
                            std::string& reason);
    // Hands out PATH, a file of FOLDER, in NAME when it fits and FOLDER is
    // the user's own (made first when asked), and keeps it as a private file.
    bool hand_out_private_file(const std::string& folder, const std::string& path, char* name, uint32_t size,
                               bool make_folders);

    // The last open refused, and why, in the system's words.
    std::string refused_name_;
    std::string refused_reason_;
    // The user settings files named so far (user_settings_file): read and
    // replaced only as regular files under their own name, never through a
    // link, a FIFO or a name of another case.
    std::set<std::string> private_files_;
    // By the name they were opened with; a spool lives as long as the drive.
    std::map<std::string, std::unique_ptr<InputSpool>> spools_;
    bool spool_fifos_ = false;
    bool decompress_ = true;
};

}  // namespace host
