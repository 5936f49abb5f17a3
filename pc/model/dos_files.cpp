// DOS file services of the model: handles 0 to 4 predefined (1 standard
// output, 2 standard error and 4 the printer write to the host's sinks),
// further handles on files of the local drive.

#include "pc/model/pc_model.h"
#include "pc/model/text_looks.h"
#include "pc/model/utf8_text.h"

#include <vector>

namespace pc {

namespace {

// Handles are a byte in the system's tables.
constexpr size_t MAX_HANDLES = 255;

}  // namespace

// Gives null both for a handle past the end of the table and for a slot emptied by dos_close, so
// callers need one test for either case. The result is borrowed: files_ keeps ownership, and
// closing the handle destroys the object.
DriveFile* PcModel::file_of(uint16_t handle) {
    if (handle >= files_.size())
        return nullptr;
    return files_[handle].get();
}

// A handle with no file gives a default ReadOnResult, not a DOS error code.
ReadOnResult PcModel::read_on(uint16_t handle, uint32_t max_bytes, uint32_t wait_ms) {
    DriveFile* file = file_of(handle);
    return file != nullptr ? file->read_on(max_bytes, wait_ms) : ReadOnResult{};
}

FileView PcModel::view_file(uint16_t handle, uint32_t count) {
    DriveFile* file = file_of(handle);
    return file != nullptr ? file->view(count) : FileView{};
}

// Decides from the start of the file whether its text is UTF-8 and whether escapes are shown. Only
// choices still open are made, so once both stand the file is not touched.
void PcModel::choose_text_encoding_of(uint16_t handle) {
    DriveFile* file = file_of(handle);
    if ((text_encoding_chosen_ && escapes_chosen_) || file == nullptr)
        return;
    // The file's position is the reader's: it is put back.
    const SeekResult here = file->seek(DOS_SEEK_FROM_CURRENT, 0);
    // Moves the position to the end to learn the size, which is compared below with the bytes
    // actually sampled.
    const SeekResult end = file->seek(DOS_SEEK_FROM_END, 0);
    std::vector<uint8_t> sample(UTF8_SAMPLE_BYTES);
    uint32_t got = 0;
    if (here.ok() && file->seek(DOS_SEEK_FROM_START, 0).ok()) {
        // A read may return fewer bytes than asked for, so reading goes on until the sample is
        // full, a read fails or nothing more comes. After a failure the bytes already in got still
        // count.
        while (got < sample.size()) {
            const CountResult read =
                file->read(sample.data() + got, static_cast<uint32_t>(sample.size() - got));
            if (!read.ok() || read.count == 0)
                break;
            got += read.count;
        }
    }
    file->seek(DOS_SEEK_FROM_START, static_cast<int64_t>(here.position));
    // The sample may end inside a character: more of the file lies behind
    // it, or is still arriving.
    const bool cut = (end.ok() && end.position > got) || !file->read_on(0, 0).ended;
    // For a 10-byte file read whole, 10 > 10 is false, so cut then depends on whether read_on
    // reports the end of the input.
    if (!text_encoding_chosen_)
        choose_utf8_text(looks_utf8(sample.data(), got, cut));
    if (!escapes_chosen_)
        choose_escapes_shown(carries_own_looks(sample.data(), got));
}

// Gives the file the lowest free handle from 5 up: with 5, 6 and 7 open, closing 6 makes 6 the
// next one handed out.
HandleResult PcModel::install_file(std::unique_ptr<DriveFile> file) {
    // Owned from here on: a refused file closes as it goes.
    for (size_t h = DOS_STANDARD_PRINTER + 1; h < MAX_HANDLES; ++h) {
        // The table grows one slot at a time, and only when the loop reaches its end. It must
        // therefore already hold the slots of handles 0 to 4, or this test would never match and
        // the index below would be out of range.
        if (h == files_.size())
            files_.emplace_back();
        if (!files_[h]) {
            files_[h] = std::move(file);
            return {static_cast<uint16_t>(h), DOS_OK};
        }
    }
    // Reached when handles 5 to 254, 250 files, are all in use.
    return {0, DOS_TOO_MANY_OPEN_FILES};
}

// Closed slots stay in the table as null, so its size is not the number of open files.
int PcModel::open_file_count() const {
    int count = 0;
    for (const auto& f : files_)
        count += f ? 1 : 0;
    return count;
}

// Names are the drive's to resolve.
HandleResult Machine::dos_open(const char* path, uint8_t access_mode) {
    PcModel& model = model_of(*this);
    // Only the low three bits choose the access: 42h becomes 02h, read and write.
    uint8_t access = access_mode & 0x07;  // sharing bits have no meaning here
    if (access != DOS_ACCESS_READ && access != DOS_ACCESS_WRITE && access != DOS_ACCESS_READ_WRITE)
        return {0, DOS_INVALID_ACCESS};
    if (model.drive_ == nullptr)
        return {0, DOS_FILE_NOT_FOUND};
    std::unique_ptr<DriveFile> file;
    DosError error = model.drive_->open(path, access, file);
    if (error != DOS_OK)
        return {0, error};
    return model.install_file(std::move(file));
}

HandleResult Machine::dos_create(const char* path, uint16_t /*attributes*/) {
    PcModel& model = model_of(*this);
    if (model.drive_ == nullptr)
        return {0, DOS_PATH_NOT_FOUND};
    // Done before the drive truncates, while other handles may still hold bytes read earlier.
    model.forget_all_ahead();  // the truncation may hit a file open elsewhere
    std::unique_ptr<DriveFile> file;
    DosError error = model.drive_->create(path, CreateMode::TRUNCATE, file);
    if (error != DOS_OK)
        return {0, error};
    return model.install_file(std::move(file));
}

// Read-ahead is left alone, unlike in dos_create: success means the name was new, so no open
// handle holds old bytes of it.
HandleResult Machine::dos_create_new(const char* path, uint16_t /*attributes*/) {
    PcModel& model = model_of(*this);
    if (model.drive_ == nullptr)
        return {0, DOS_PATH_NOT_FOUND};
    std::unique_ptr<DriveFile> file;
    DosError error = model.drive_->create(path, CreateMode::EXCLUSIVE, file);
    if (error != DOS_OK)
        return {0, error};
    return model.install_file(std::move(file));
}

DosError Machine::dos_close(uint16_t handle) {
    PcModel& model = model_of(*this);
    // Closing a predefined handle succeeds without effect, and later writes to it still reach its
    // sink.
    if (handle <= DOS_STANDARD_PRINTER)
        return DOS_OK;
    if (model.file_of(handle) == nullptr)
        return DOS_INVALID_HANDLE;
    // Destroys the file but keeps the slot, so the other handles keep their numbers.
    model.files_[handle].reset();
    return DOS_OK;
}

// Output is all or nothing: the sink takes every byte or the call reports 0 written. With no sink
// set the bytes are dropped and reported as written.
CountResult PcModel::write_to_sink(const OutputSink& sink, const void* source, uint32_t count) {
    if (!sink || count == 0)
        return {count, DOS_OK};
    if (!sink(static_cast<const uint8_t*>(source), count))
        return {0, DOS_WRITE_FAULT};
    return {count, DOS_OK};
}

// Covers each open file, because nothing here records which handles share one file on disk.
void PcModel::forget_all_ahead() {
    for (auto& f : files_)
        if (f)
            f->forget_ahead();
}

CountResult Machine::dos_read(uint16_t handle, void* destination, uint32_t count) {
    if (handle <= DOS_STANDARD_PRINTER)
        return {0, DOS_OK};  // no character input on the model's devices
    DriveFile* file = model_of(*this).file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    return file->read(destination, count);
}

CountResult Machine::dos_write(uint16_t handle, const void* source, uint32_t count) {
    PcModel& model = model_of(*this);
    switch (handle) {
        case DOS_STANDARD_INPUT:
            return {0, DOS_ACCESS_DENIED};
        case DOS_STANDARD_OUTPUT:
            return model.write_to_sink(model.standard_output_, source, count);
        case DOS_STANDARD_ERROR:
            return model.write_to_sink(model.standard_error_, source, count);
        // Output to this device is discarded but counted as written.
        case DOS_STANDARD_AUX:
            return {count, DOS_OK};
        case DOS_STANDARD_PRINTER:
            return model.write_to_sink(model.printer_, source, count);
        default:
            break;
    }
    DriveFile* file = model.file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    model.forget_all_ahead();  // another handle on the same file must not read stale bytes
    return file->write(source, count);
}

SeekResult Machine::dos_seek(uint16_t handle, uint8_t method, int64_t distance) {
    // The predefined handles have no position: a valid method gives 0 whatever the distance.
    if (handle <= DOS_STANDARD_PRINTER)
        return {0, method <= DOS_SEEK_FROM_END ? DOS_OK : DOS_INVALID_FUNCTION};
    DriveFile* file = model_of(*this).file_of(handle);
    if (file == nullptr)
        return {0, DOS_INVALID_HANDLE};
    return file->seek(method, distance);
}

// The handle table is not touched, so a file still open under this name keeps its handle until
// dos_close.
DosError Machine::dos_delete(const char* path) {
    LocalDrive* drive = model_of(*this).drive_;
    if (drive == nullptr)
        return DOS_FILE_NOT_FOUND;
    return drive->remove(path);
}

DosError Machine::dos_rename(const char* from, const char* to) {
    LocalDrive* drive = model_of(*this).drive_;
    if (drive == nullptr)
        return DOS_FILE_NOT_FOUND;
    return drive->rename(from, to);
}

}  // namespace pc
