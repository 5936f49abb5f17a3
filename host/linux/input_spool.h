#pragma once
// Input that arrives while the viewer shows it: standard input when it is a
// pipe, a FIFO named on the command line, a compressed file (decoded), or a
// file whose size reads as 0 though it holds bytes (/proc). What has arrived is kept in an
// unlinked temporary file in $TMPDIR, so the system sees a regular file
// that grows; more is read from the source only when the viewer asks
// (pc/host_services.h read_on), never ahead of it.

#include "host/linux/input_source.h"
#include "pc/model/local_drive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class InputSpool {
  public:
    // Takes over source (closed with the spool). Nothing when no temporary
    // file can be made.
    static std::unique_ptr<InputSpool> open(int source);
    static std::unique_ptr<InputSpool> open(std::unique_ptr<InputSource> source);
    ~InputSpool();
    InputSpool(const InputSpool&) = delete;
    InputSpool& operator=(const InputSpool&) = delete;

    // Bytes read from the source before the spool took it over (to learn
    // whether they fit on one screen): they are kept first. False when they
    // cannot be kept.
    bool keep_read_already(const std::string& bytes) {
        return keep(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    // Bytes kept so far.
    std::uint64_t length() const { return length_; }
    // Kept bytes from offset at, as many as there are up to count.
    pc::CountResult read_at(void* destination, std::uint32_t count, std::uint64_t at) const;
    // Waits up to wait_ms for the source (less when a key is typed on the
    // terminal) and keeps at most max_bytes of what it gives.
    pc::ReadOnResult read_on(std::uint32_t max_bytes, std::uint32_t wait_ms);

  private:
    InputSpool(std::unique_ptr<InputSource> source, int spool) : source_(std::move(source)), spool_(spool) {}
    bool keep(const std::uint8_t* bytes, std::size_t count);

    std::unique_ptr<InputSource> source_;
    int spool_ = -1;
    pc::SourceFault fault_ = pc::SourceFault::NONE;
    std::uint64_t length_ = 0;
    bool ended_ = false;
    bool store_failed_ = false;
    std::vector<std::uint8_t> block_;
};

// A DOS handle's view of a spool: read-only, as long as what was kept.
class SpoolFile : public pc::DriveFile {
  public:
    explicit SpoolFile(InputSpool& spool) : spool_(spool) {}
    pc::CountResult read(void* destination, std::uint32_t count) override;
    pc::CountResult write(const void* source, std::uint32_t count) override;
    pc::SeekResult seek(std::uint8_t method, std::int64_t distance) override;
    pc::ReadOnResult read_on(std::uint32_t max_bytes, std::uint32_t wait_ms) override {
        return spool_.read_on(max_bytes, wait_ms);
    }

  private:
    InputSpool& spool_;
    std::uint64_t position_ = 0;
};

// When standard input is not the terminal: moves it to a descriptor of its
// own and puts the terminal (/dev/tty) in its place, so keys come from the
// terminal. Gives the moved input's descriptor, or one of these.
constexpr int INPUT_IS_TERMINAL = -1;
constexpr int NO_TERMINAL_FOR_KEYS = -2;  // no terminal to read keys from
constexpr int NO_STANDARD_INPUT = -3;     // no standard input at all
int move_input_off_terminal();

// Closes the moved input when the program shows a file named instead: the
// pipe stays unread.
void leave_input_unread(int descriptor);

}  // namespace host
