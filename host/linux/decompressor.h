// The compressed formats a text file may come in, told by its first bytes
// (not by its name), and a decoder for each: gzip (zlib), bzip2 (libbz2),
// xz (liblzma), zstd (libzstd) and lz4 frames (liblz4). Streams one after
// the other (as `cat a.gz b.gz` makes them) decode as one text; bytes after
// the last stream that begin no other are left alone, as gzip leaves them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace host {

enum class Compression { NONE, GZIP, BZIP2, XZ, ZSTD, LZ4 };

// Enough first bytes to tell every format.
constexpr std::size_t COMPRESSION_MAGIC_BYTES = 6;

// The format that the bytes begin, NONE for any other bytes (or too few).
Compression compression_of(const std::uint8_t* bytes, std::size_t count);

class Decompressor {
  public:
    enum class Step {
        GOING,      // more may come: give more input, or room
        ENDED,      // the text is whole; nothing more comes
        DAMAGED,    // the data is not what the format allows
        CUT_SHORT,  // the input ended inside a stream
    };
    virtual ~Decompressor() = default;

    // Decodes from input (count bytes) into output (room bytes); used and
    // made tell how far each went. input_ended: nothing follows this input.
    Step decode(const std::uint8_t* input, std::size_t count, std::size_t& used, std::uint8_t* output,
                std::size_t room, std::size_t& made, bool input_ended);

  protected:
    explicit Decompressor(Compression format) : format_(format) {}

    struct Stepped {
        std::size_t used = 0;
        std::size_t made = 0;
        bool stream_ended = false;
        bool damaged = false;
    };
    // Makes the decoder ready for a stream from its first byte; false when
    // it cannot be (no memory).
    virtual bool begin() = 0;
    // One call of the library's decoder.
    virtual Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                         std::size_t room) = 0;

  private:
    Compression format_;
    bool in_stream_ = false;
    bool done_ = false;
};

// A decoder for the format (not NONE).
std::unique_ptr<Decompressor> make_decompressor(Compression format);

}  // namespace host
