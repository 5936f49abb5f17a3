/*
 * Sets SIGXFSZ to ignored for the whole process, which executed programs inherit.
 */
#include "host/linux/file_size_limit.h"

#include <csignal>

namespace host {

void let_writes_fail_at_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace host
