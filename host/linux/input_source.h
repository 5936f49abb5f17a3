// Where arriving input comes from: a descriptor read as it is (a pipe, a
// FIFO, a file whose size reads as 0 though it holds bytes, such as those
// of /proc), or a compressed file decoded as it is read. Either is read
// only as far as asked.
#pragma once

#include "host/linux/decompressor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class InputSource {
  public:
    enum class State { BYTES, NOTHING_YET, ENDED, DAMAGED, CUT_SHORT };
    struct Got {
        std::size_t count = 0;
        State state = State::BYTES;
    };
    virtual ~InputSource() = default;
    // The descriptor that poll(2) tells more has come on.
    virtual int wait_descriptor() const = 0;
    // Up to count bytes; BYTES with count > 0, or why there are none.
    virtual Got read(std::uint8_t* into, std::size_t count) = 0;
};

// The descriptor's bytes as they are; the source closes it.
class DescriptorSource : public InputSource {
  public:
    explicit DescriptorSource(int descriptor) : fd_(descriptor) {}
    ~DescriptorSource() override;
    int wait_descriptor() const override { return fd_; }
    Got read(std::uint8_t* into, std::size_t count) override;

  private:
    int fd_;
};

// A compressed file's text, decoded as far as asked; the source closes the
// descriptor.
class DecompressingSource : public InputSource {
  public:
    DecompressingSource(int descriptor, Compression format);
    ~DecompressingSource() override;
    int wait_descriptor() const override { return fd_; }
    Got read(std::uint8_t* into, std::size_t count) override;

  private:
    int fd_;
    std::unique_ptr<Decompressor> decoder_;
    std::vector<std::uint8_t> input_;
    std::size_t input_at_ = 0;
    std::size_t input_end_ = 0;
    bool input_ended_ = false;
    State end_ = State::BYTES;  // once not BYTES, what every later read says
};

// The format a regular file begins with (its first bytes read where it
// stands, the position kept).
Compression compression_of_file(int descriptor);

// Whether path names a file in a compressed format: its text is judged
// once decoded, as input that arrives is.
bool names_compressed_file(const std::string& path);

// The source for the text of an open regular file: decoded when it is
// compressed and decompress is asked, its bytes otherwise.
std::unique_ptr<InputSource> text_source(int descriptor, bool decompress);

}  // namespace host
