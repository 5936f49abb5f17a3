/*
 * Supplies input bytes from a descriptor, either unchanged or run through a Decompressor.
 * text_source picks between the two by peeking at the first bytes without moving the position, so
 * the chosen source still reads from the start of the data. Each source owns its descriptor and
 * closes it when destroyed.
 */
#include "host/linux/input_source.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// How much compressed input one read takes.
constexpr std::size_t INPUT_BLOCK = 64 * 1024;

}  // namespace

DescriptorSource::~DescriptorSource() { ::close(fd_); }

InputSource::Got DescriptorSource::read(std::uint8_t* into, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(fd_, into, count);
        if (n > 0)
            return {static_cast<std::size_t>(n), State::BYTES};
        if (n < 0 && errno == EINTR)
            continue;
        // A source read without blocking (a FIFO) may have nothing after all.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return {0, State::NOTHING_YET};
        // End of file and every other read error both come out as a plain end.
        return {0, State::ENDED};
    }
}

DecompressingSource::DecompressingSource(int descriptor, Compression format)
    : fd_(descriptor), decoder_(make_decompressor(format)), input_(INPUT_BLOCK) {}

DecompressingSource::~DecompressingSource() { ::close(fd_); }

InputSource::Got DecompressingSource::read(std::uint8_t* into, std::size_t count) {
    // The decoder may take input without yielding text, a header for instance, so the loop goes on
    // until there are bytes or an end.
    while (end_ == State::BYTES) {
        // The block is refilled only once fully used, because a read overwrites it from the start.
        if (input_at_ == input_end_ && !input_ended_) {
            const ssize_t n = ::read(fd_, input_.data(), input_.size());
            if (n < 0 && errno == EINTR)
                continue;
            input_at_ = 0;
            input_end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
            // A read error counts as the end of the input too; the decoder is then told that
            // nothing follows.
            input_ended_ = n <= 0;
        }
        std::size_t used = 0;
        std::size_t made = 0;
        const Decompressor::Step step = decoder_->decode(input_.data() + input_at_, input_end_ - input_at_,
                                                         used, into, count, made, input_ended_);
        input_at_ += used;
        if (step == Decompressor::Step::ENDED)
            end_ = State::ENDED;
        else if (step == Decompressor::Step::DAMAGED)
            end_ = State::DAMAGED;
        else if (step == Decompressor::Step::CUT_SHORT)
            end_ = State::CUT_SHORT;
        // What decoded before the end still counts: the end comes next time.
        if (made > 0)
            return {made, State::BYTES};
    }
    return {0, end_};
}

Compression compression_of_file(int descriptor) {
    std::uint8_t start[COMPRESSION_MAGIC_BYTES] = {};
    const off_t here = ::lseek(descriptor, 0, SEEK_CUR);
    // pread leaves the position alone. On a pipe both calls fail, so n is negative and the answer
    // is NONE.
    const ssize_t n = ::pread(descriptor, start, sizeof start, here < 0 ? 0 : here);
    return n > 0 ? compression_of(start, static_cast<std::size_t>(n)) : Compression::NONE;
}

bool names_compressed_file(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool compressed = compression_of_file(fd) != Compression::NONE;
    ::close(fd);
    return compressed;
}

std::unique_ptr<InputSource> text_source(int descriptor, bool decompress) {
    const Compression format = decompress ? compression_of_file(descriptor) : Compression::NONE;
    if (format != Compression::NONE)
        return std::make_unique<DecompressingSource>(descriptor, format);
    return std::make_unique<DescriptorSource>(descriptor);
}

}  // namespace host
