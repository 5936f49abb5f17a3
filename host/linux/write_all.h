// Writing a whole buffer to a Linux descriptor.
#pragma once

#include <cstddef>

namespace host {

// Writes all count bytes, again after an interrupted or short write; false
// when the descriptor takes no more. Uses write(2) alone, so a signal
// handler may call it.
bool write_all(int fd, const void* bytes, std::size_t count);

}  // namespace host
