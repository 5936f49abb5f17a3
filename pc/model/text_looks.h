#pragma once
// Whether a text carries its own looks: colours as SGR escape sequences
// (ESC [ ... m), as `git`, `ls --color` and ANSI art write them, or bold
// and underline as overstrike (c BS c, _ BS c), as formatters write
// manual pages.

#include <cstddef>
#include <cstdint>

namespace pc {

// Whether the bytes hold a whole SGR sequence or an overstruck character.
bool carries_own_looks(const std::uint8_t* bytes, std::size_t count);

}  // namespace pc
