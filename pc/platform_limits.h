#pragma once
// Sizes that the system code takes from the platform it is built for. A DOS
// machine has 640 KB for the program, its buffers, the page index and DOS
// itself; a Linux host has room. cmake/dos.cmake defines TINTARAY_DOS.

#include <cstdint>

namespace pc {

#if defined(TINTARAY_DOS)
// Blocks read at once from a file that is taken whole (the program file,
// the text file while its page index is built).
inline constexpr std::uint32_t LARGE_READ_BYTES = 32u * 1024u;
// What the page index scans between two looks at the keyboard: a few
// milliseconds of reading at the disk's speed.
inline constexpr std::uint32_t INDEX_SLICE_BYTES = 32u * 1024u;
// The screen is the video memory: what is written shows at once, and the
// program never needs to show it before a long piece of work.
inline constexpr bool SCREEN_SHOWS_AS_WRITTEN = true;
#else
inline constexpr std::uint32_t LARGE_READ_BYTES = 256u * 1024u;
inline constexpr std::uint32_t INDEX_SLICE_BYTES = 1024u * 1024u;
// The terminal shows the screen when it is presented (Machine::present).
inline constexpr bool SCREEN_SHOWS_AS_WRITTEN = false;
#endif

}  // namespace pc
