#pragma once
// A limit on the size of files (`ulimit -f`) ends a program with SIGXFSZ at
// the write that would pass it, leaving a half-written copy behind and the
// terminal in the program's modes. Ignored, that write fails with EFBIG
// instead and goes the way of every failed write: a replacement copy is
// removed and the old file kept, a spool of standard input ends where it
// could no longer be kept.

namespace host {

// Called first thing in main(), before anything is written.
void let_writes_fail_at_file_size_limit();

}  // namespace host
