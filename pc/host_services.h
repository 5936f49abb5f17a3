#pragma once
// Services a Linux host adds beyond DOS's, for the few places where the
// system code needs them: a file replaced as a whole without a moment in
// which it is lost or half written, and whether a file may be replaced so.
//
// A real-DOS build provides them over plain DOS calls:
//   replace_file    3Ch create (truncating), 40h write, 3Eh close
//   may_replace     4300h: the file exists and its read-only bit is clear
//   file_exists     4300h succeeds

#include <cstdint>

namespace pc {

class Machine;

// Writes count bytes as the whole new content of the file name. On Linux the
// bytes go to a new file beside the old one, which then takes its place in
// one step: an existing file keeps its permission bits, a new one gets
// new_file_mode. An existing name must be a regular file. False when any
// part fails; the old file is then as it was and nothing is left behind.
bool replace_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count,
                  uint32_t new_file_mode);

// Whether this user may replace the existing file name: it has a write
// permission bit, and this user may write both it and its folder. A file
// without write bits is left alone even by a user whom permissions do not
// bind.
bool may_replace(Machine& machine, const char* name);

// Whether anything stands under the name, readable or not.
bool file_exists(Machine& machine, const char* name);

}  // namespace pc
