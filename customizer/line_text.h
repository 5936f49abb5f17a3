#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace customizer {

// The reader's line buffer: room for the longest line of 201 characters and
// the two zero bytes that always end a line handed out, so that a parser that
// consumes a line's terminator still stands on a zero byte.
inline constexpr std::size_t LINE_CAPACITY = 201;
inline constexpr std::size_t LINE_BUFFER_SIZE = LINE_CAPACITY + 2;

// The position one character on, held at the buffer's last byte: the
// parsers consume the character that ends an element, a zero byte included,
// and must never step outside the buffer.
constexpr std::size_t step_over(std::size_t position) {
    return position + 1 < LINE_BUFFER_SIZE ? position + 1 : position;
}

// A line as the steps see it: its text, ended by two zero bytes, and the
// length before them. Reads past the buffer give a zero byte, so a hostile
// line can never lead a parser outside it.
class LineText {
  public:
    LineText() { bytes_.fill(0); }

    // Takes up to LINE_CAPACITY bytes and ends them with the two zero bytes.
    void assign(const std::uint8_t* text, std::size_t length);
    void assign(const char* text);

    std::uint8_t at(std::size_t position) const { return position < bytes_.size() ? bytes_[position] : 0; }
    std::size_t length() const { return length_; }
    const std::uint8_t* data() const { return bytes_.data(); }

  private:
    std::array<std::uint8_t, LINE_BUFFER_SIZE> bytes_{};
    std::size_t length_ = 0;
};

}  // namespace customizer
