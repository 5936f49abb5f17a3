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
#else
inline constexpr std::uint32_t LARGE_READ_BYTES = 256u * 1024u;
#endif

}  // namespace pc
