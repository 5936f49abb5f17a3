#pragma once
// A local drive for fault injection: every call goes on to another drive,
// except the one chosen to fail, the nth of its kind. A first run counts the
// calls of each kind; later runs make each of them fail in turn.

#include "pc/model/local_drive.h"

#include <array>

namespace pc {

enum class Fault {
    READ_ERROR,     // a read fails with 30
    SHORT_WRITE,    // a write stores half of its bytes (a full disk)
    VANISHED,       // an open or create finds no file
    REPLACE_FAILS,  // replacing a file fails (a full disk, a lost folder)
};
constexpr int FAULT_KINDS = 4;
// Every kind, for the tests that make each call fail in turn.
constexpr Fault ALL_FAULTS[FAULT_KINDS] = {Fault::READ_ERROR, Fault::SHORT_WRITE, Fault::VANISHED,
                                           Fault::REPLACE_FAILS};

class FaultyDrive : public LocalDrive {
  public:
    explicit FaultyDrive(LocalDrive& real) : real_(real) {}

    // The nth call (from 1) of kind fails; 0 makes none fail.
    void inject(Fault kind, int nth) {
        kind_ = kind;
        nth_ = nth;
    }
    // Calls of kind seen so far.
    int count(Fault kind) const { return counts_[static_cast<int>(kind)]; }
    // True when the chosen call has come and failed.
    bool struck() const { return struck_; }

    DosError open(const char* name, uint8_t access_mode, std::unique_ptr<DriveFile>& file) override;
    DosError create(const char* name, CreateMode mode, std::unique_ptr<DriveFile>& file) override;
    DosError remove(const char* name) override { return real_.remove(name); }
    DosError rename(const char* from, const char* to) override { return real_.rename(from, to); }
    bool replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                      uint32_t new_file_mode) override;
    bool may_replace(const char* name) override { return real_.may_replace(name); }
    bool exists(const char* name) override { return real_.exists(name); }
    bool same_file(const char* a, const char* b) override { return real_.same_file(a, b); }
    bool user_settings_file(const char* program_path, char* name, uint32_t size, bool make_folders) override {
        return real_.user_settings_file(program_path, name, size, make_folders);
    }

    // Whether this call of kind is the one to fail; counts it.
    bool strikes(Fault kind);

  private:
    DosError wrap(DosError error, std::unique_ptr<DriveFile>& file);

    LocalDrive& real_;
    Fault kind_ = Fault::READ_ERROR;
    int nth_ = 0;
    bool struck_ = false;
    std::array<int, FAULT_KINDS> counts_{};
};

}  // namespace pc
