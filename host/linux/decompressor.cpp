/*
 * Unpacks gzip, bzip2, xz, zstd and lz4 data piece by piece behind one interface. compression_of
 * tells the format from the leading bytes, make_decompressor builds the matching class, and
 * repeated decode calls move input to output. decode holds the loop the formats share: it calls
 * begin at the start of a stream and step until that stream ends, so streams joined end to end
 * come out as one text. The caller must offer again any input that decode did not count in used.
 */
#include "host/linux/decompressor.h"

#include <bzlib.h>
#include <lz4frame.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace host {

namespace {

// The most a library call is given at once: the libraries count in 32 bits.
constexpr std::size_t CALL_LIMIT = 1u << 30;

// An xz stream may ask for a dictionary of up to 4 GB; a text needs far less.
constexpr std::uint64_t XZ_MEMORY_LIMIT = 512ull << 20;

// ready_ records that z_ holds zlib's memory: begin then resets it for the next stream instead of
// allocating again, and the destructor frees it.
class GzipDecompressor : public Decompressor {
  public:
    GzipDecompressor() : Decompressor(Compression::GZIP) {}
    ~GzipDecompressor() override {
        if (ready_)
            inflateEnd(&z_);
    }

  private:
    bool begin() override {
        if (ready_)
            return inflateReset(&z_) == Z_OK;
        // 15 is zlib's largest window, 32 KB, so a stream made with a smaller one can be read too.
        ready_ = inflateInit2(&z_, 15 + 16) == Z_OK;  // 16: the gzip wrapper
        return ready_;
    }
    Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                 std::size_t room) override {
        // The cast only satisfies zlib's field type; inflate does not write to its input.
        z_.next_in = const_cast<Bytef*>(input);
        // Input or room above the limit is offered in part. The counts returned below let decode's
        // loop offer the rest.
        z_.avail_in = static_cast<uInt>(std::min(count, CALL_LIMIT));
        z_.next_out = output;
        z_.avail_out = static_cast<uInt>(std::min(room, CALL_LIMIT));
        const uInt in_before = z_.avail_in;
        const uInt out_before = z_.avail_out;
        const int result = inflate(&z_, Z_NO_FLUSH);
        Stepped stepped;
        // inflate lowers avail_in by what it consumed: 100 bytes offered and 30 left means 70
        // used.
        stepped.used = in_before - z_.avail_in;
        stepped.made = out_before - z_.avail_out;
        stepped.stream_ended = result == Z_STREAM_END;
        // Z_BUF_ERROR is left out on purpose: it only says that no progress was possible, which
        // decode recognizes by both counts being 0.
        stepped.damaged = result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_MEM_ERROR ||
                          result == Z_STREAM_ERROR;
        return stepped;
    }
    z_stream z_{};
    bool ready_ = false;
};

// bzip2 has no reset call, so begin closes the old stream and opens a fresh one each time.
class Bzip2Decompressor : public Decompressor {
  public:
    Bzip2Decompressor() : Decompressor(Compression::BZIP2) {}
    ~Bzip2Decompressor() override { end(); }

  private:
    void end() {
        if (ready_)
            BZ2_bzDecompressEnd(&bz_);
        // Cleared so that a failed begin followed by the destructor does not free the same stream
        // twice.
        ready_ = false;
    }
    bool begin() override {
        end();
        bz_ = bz_stream{};
        ready_ = BZ2_bzDecompressInit(&bz_, 0, 0) == BZ_OK;
        return ready_;
    }
    Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                 std::size_t room) override {
        bz_.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(input));
        bz_.avail_in = static_cast<unsigned>(std::min(count, CALL_LIMIT));
        bz_.next_out = reinterpret_cast<char*>(output);
        bz_.avail_out = static_cast<unsigned>(std::min(room, CALL_LIMIT));
        const unsigned in_before = bz_.avail_in;
        const unsigned out_before = bz_.avail_out;
        const int result = BZ2_bzDecompress(&bz_);
        Stepped stepped;
        stepped.used = in_before - bz_.avail_in;
        stepped.made = out_before - bz_.avail_out;
        stepped.stream_ended = result == BZ_STREAM_END;
        // The library's errors are negative; BZ_OK and BZ_STREAM_END are not.
        stepped.damaged = result < 0;
        return stepped;
    }
    bz_stream bz_{};
    bool ready_ = false;
};

class XzDecompressor : public Decompressor {
  public:
    XzDecompressor() : Decompressor(Compression::XZ) {}
    // lzma_end accepts a stream that holds only LZMA_STREAM_INIT, so no ready flag is needed here
    // or in the first begin.
    ~XzDecompressor() override { lzma_end(&xz_); }

  private:
    bool begin() override {
        lzma_end(&xz_);
        xz_ = LZMA_STREAM_INIT;
        // A stream that needs more memory than the limit makes lzma_code fail, which step reports
        // as damaged. With flags 0 the decoder stops after one stream and leaves the next to
        // decode.
        return lzma_stream_decoder(&xz_, XZ_MEMORY_LIMIT, 0) == LZMA_OK;
    }
    Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                 std::size_t room) override {
        xz_.next_in = input;
        // liblzma counts in size_t, so the sizes go in whole.
        xz_.avail_in = count;
        xz_.next_out = output;
        xz_.avail_out = room;
        const lzma_ret result = lzma_code(&xz_, LZMA_RUN);
        Stepped stepped;
        stepped.used = count - xz_.avail_in;
        stepped.made = room - xz_.avail_out;
        stepped.stream_ended = result == LZMA_STREAM_END;
        // LZMA_BUF_ERROR means no progress was possible, not bad data.
        stepped.damaged = result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR;
        return stepped;
    }
    lzma_stream xz_ = LZMA_STREAM_INIT;
};

class ZstdDecompressor : public Decompressor {
  public:
    ZstdDecompressor() : Decompressor(Compression::ZSTD) {}
    // ZSTD_freeDCtx accepts null, as when begin was never called.
    ~ZstdDecompressor() override { ZSTD_freeDCtx(context_); }

  private:
    bool begin() override {
        if (context_ == nullptr)
            context_ = ZSTD_createDCtx();
        // The context is made once and kept; the session reset drops whatever frame was under way.
        return context_ != nullptr && !ZSTD_isError(ZSTD_DCtx_reset(context_, ZSTD_reset_session_only));
    }
    Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                 std::size_t room) override {
        // Both positions start at 0, so afterwards they are the counts used and made.
        ZSTD_inBuffer in{input, count, 0};
        ZSTD_outBuffer out{output, room, 0};
        const std::size_t result = ZSTD_decompressStream(context_, &out, &in);
        Stepped stepped;
        stepped.used = in.pos;
        stepped.made = out.pos;
        stepped.damaged = ZSTD_isError(result) != 0;
        // 0: a frame is whole and all it holds is out.
        stepped.stream_ended = !stepped.damaged && result == 0;
        return stepped;
    }
    ZSTD_DCtx* context_ = nullptr;
};

class Lz4Decompressor : public Decompressor {
  public:
    Lz4Decompressor() : Decompressor(Compression::LZ4) {}
    ~Lz4Decompressor() override { LZ4F_freeDecompressionContext(context_); }

  private:
    bool begin() override {
        if (context_ == nullptr && LZ4F_isError(LZ4F_createDecompressionContext(&context_, LZ4F_VERSION)))
            return false;
        // Needed when the context is reused, so that no state of an earlier frame is carried over.
        LZ4F_resetDecompressionContext(context_);
        return true;
    }
    Stepped step(const std::uint8_t* input, std::size_t count, std::uint8_t* output,
                 std::size_t room) override {
        // LZ4F_decompress takes both sizes as limits and overwrites them with the bytes written
        // and read.
        std::size_t made = room;
        std::size_t used = count;
        const std::size_t result = LZ4F_decompress(context_, output, &made, input, &used, nullptr);
        Stepped stepped;
        stepped.damaged = LZ4F_isError(result) != 0;
        // After an error the two sizes are not taken as counts.
        stepped.used = stepped.damaged ? 0 : used;
        stepped.made = stepped.damaged ? 0 : made;
        stepped.stream_ended = !stepped.damaged && result == 0;
        return stepped;
    }
    LZ4F_dctx* context_ = nullptr;
};

bool begins(const std::uint8_t* bytes, std::size_t count, const char* magic, std::size_t length) {
    // The length is tested first, so memcmp never reads past count.
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

}  // namespace

Compression compression_of(const std::uint8_t* bytes, std::size_t count) {
    if (begins(bytes, count, "\x1f\x8b", 2))
        return Compression::GZIP;
    // The fourth byte is the block size digit: BZh9 is accepted, BZh0 is not.
    if (begins(bytes, count, "BZh", 3) && count >= 4 && bytes[3] >= '1' && bytes[3] <= '9')
        return Compression::BZIP2;
    // The literal is split because \xfd7 would be read as one longer hex escape. The length is
    // given since the signature ends in a zero byte.
    if (begins(bytes, count,
               "\xfd"
               "7zXZ\0",
               6))
        return Compression::XZ;
    if (begins(bytes, count, "\x28\xb5\x2f\xfd", 4))
        return Compression::ZSTD;
    if (begins(bytes, count, "\x04\x22\x4d\x18", 4))
        return Compression::LZ4;
    return Compression::NONE;
}

// With two gzip streams of 100 and 80 bytes in one input and room enough, the first ends with used
// at 100, the next pass finds 80 left and begins again, and used ends at 180. If the output fills
// exactly as the last stream ends, this call still returns GOING and a later one with room reports
// ENDED.
Decompressor::Step Decompressor::decode(const std::uint8_t* input, std::size_t count, std::size_t& used,
                                        std::uint8_t* output, std::size_t room, std::size_t& made,
                                        bool input_ended) {
    used = 0;
    made = 0;
    while (!done_ && made < room) {
        if (!in_stream_) {
            const std::size_t left = count - used;
            if (left == 0)
                return input_ended ? (done_ = true, Step::ENDED) : Step::GOING;
            // The next stream's first bytes must all be there to be told.
            if (left < COMPRESSION_MAGIC_BYTES && !input_ended)
                return Step::GOING;
            // Bytes of another kind are not counted in used. If the very first bytes do not match,
            // the result is ENDED with nothing made.
            if (compression_of(input + used, left) != format_) {
                done_ = true;  // bytes after the last stream are no text of it
                return Step::ENDED;
            }
            if (!begin())
                return Step::DAMAGED;
            in_stream_ = true;
        }
        const Stepped stepped = step(input + used, count - used, output + made, room - made);
        // Added before the damage test, so text decoded ahead of the fault still counts in made.
        used += stepped.used;
        made += stepped.made;
        if (stepped.damaged)
            return Step::DAMAGED;
        // A finished stream sends the loop back to look for another signature. A step that neither
        // takes nor makes a byte must leave the loop, or it would spin forever.
        if (stepped.stream_ended) {
            in_stream_ = false;
        } else if (stepped.used == 0 && stepped.made == 0) {
            // The decoder needs more input than there is.
            return input_ended && used == count ? Step::CUT_SHORT : Step::GOING;
        }
    }
    return done_ ? Step::ENDED : Step::GOING;
}

std::unique_ptr<Decompressor> make_decompressor(Compression format) {
    switch (format) {
        case Compression::GZIP:
            return std::make_unique<GzipDecompressor>();
        case Compression::BZIP2:
            return std::make_unique<Bzip2Decompressor>();
        case Compression::XZ:
            return std::make_unique<XzDecompressor>();
        case Compression::ZSTD:
            return std::make_unique<ZstdDecompressor>();
        case Compression::LZ4:
            return std::make_unique<Lz4Decompressor>();
        case Compression::NONE:
            break;
    }
    // NONE has no decoder, so the caller must be ready for null.
    return nullptr;
}

}  // namespace host
