// Console text as a terminal shows it: the customizer writes code page 437
// bytes and CR LF, a terminal wants UTF-8 and new lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Translates console bytes for a terminal. Keeps a carriage return that ends
// one write until the next write shows whether a line feed follows. Only
// CR, LF, tab and a bell at the start of a line act on the terminal; every
// other byte shows as its code page 437 glyph.
class TerminalText {
  public:
    // Appends the terminal form of `bytes` to `out`.
    void translate(const std::uint8_t* bytes, std::size_t count, std::string& out);
    // Appends what is still held back (a last carriage return).
    void finish(std::string& out);

  private:
    bool held_cr_ = false;
    bool at_line_start_ = true;
};

}  // namespace host
