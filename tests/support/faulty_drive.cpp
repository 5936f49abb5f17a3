// Fault injection on the model's drive.

#include "support/faulty_drive.h"

namespace pc {

namespace {

// Passes calls on to a real file, but first asks the drive whether this read or write is the one
// to fail. The counters belong to the drive, so the nth read is counted over all files opened
// through it. The drive is held by reference and has to outlive its files.
class FaultyFile : public DriveFile {
  public:
    FaultyFile(std::unique_ptr<DriveFile> real, FaultyDrive& drive) : real_(std::move(real)), drive_(drive) {}
    CountResult read(void* destination, uint32_t count) override {
        // The real file is not called, so nothing is read from it.
        if (drive_.strikes(Fault::READ_ERROR))
            return {0, DOS_READ_FAULT};
        return real_->read(destination, count);
    }
    CountResult write(const void* source, uint32_t count) override {
        // The count is tested first, so writes of zero bytes are not counted. A shortened write
        // really stores the first half, 256 bytes of 512 or 2 of 5.
        if (count > 0 && drive_.strikes(Fault::SHORT_WRITE))
            return real_->write(source, count / 2);
        return real_->write(source, count);
    }
    SeekResult seek(uint8_t method, int64_t distance) override { return real_->seek(method, distance); }
    void forget_ahead() override { real_->forget_ahead(); }

  private:
    std::unique_ptr<DriveFile> real_;
    FaultyDrive& drive_;
};

}  // namespace

bool FaultyDrive::strikes(Fault kind) {
    // Every call is counted, also for kinds that are not chosen, so a run without a fault gives
    // the totals. The first call is number 1, which is why nth 0 never strikes.
    int& seen = counts_[static_cast<int>(kind)];
    ++seen;
    if (kind != kind_ || seen != nth_)
        return false;
    struck_ = true;
    return true;
}

// Only a file that was really opened is wrapped; an error goes back as it came.
DosError FaultyDrive::wrap(DosError error, std::unique_ptr<DriveFile>& file) {
    if (error == DOS_OK)
        file = std::make_unique<FaultyFile>(std::move(file), *this);
    return error;
}

DosError FaultyDrive::open(const char* name, uint8_t access_mode, std::unique_ptr<DriveFile>& file) {
    if (strikes(Fault::VANISHED))
        return DOS_FILE_NOT_FOUND;
    return wrap(real_.open(name, access_mode, file), file);
}

DosError FaultyDrive::create(const char* name, CreateMode mode, std::unique_ptr<DriveFile>& file) {
    // Shares its count with open, and strikes before the real drive could create anything.
    if (strikes(Fault::VANISHED))
        return DOS_PATH_NOT_FOUND;
    return wrap(real_.create(name, mode, file), file);
}

bool FaultyDrive::replace_file(const char* name, const uint8_t* bytes, uint32_t count,
                               uint32_t new_file_mode) {
    // The real drive is not called, so the old file keeps its contents.
    if (strikes(Fault::REPLACE_FAILS))
        return false;
    return real_.replace_file(name, bytes, count, new_file_mode);
}

}  // namespace pc
