#pragma once
// How the viewer's text file is shown: as UTF-8 or in the PC's own
// character set, chosen by `--encoding=utf8|cp437` before the file name or
// from the file's first 64 KB.

#include <string>
#include <vector>

namespace host {

enum class TextEncoding { CHOSEN_BY_FILE, UTF8, CP437 };

// Takes a leading `--encoding=utf8` or `--encoding=cp437` out of the
// arguments (argument 0 is the program). False when the option names
// neither; the arguments are then as they were.
bool take_encoding_option(std::vector<const char*>& arguments, TextEncoding& encoding);

// How the text's escape sequences and overstrike are shown: as the looks
// they ask for (ON), as glyphs (OFF), or as its start and kind suggest.
enum class EscapesChoice { CHOSEN_BY_FILE, ON, OFF };

// Takes a leading `--escapes=on` or `--escapes=off` out of the arguments,
// as take_encoding_option does.
bool take_escapes_option(std::vector<const char*>& arguments, EscapesChoice& choice);

// Whether the regular file at path begins as UTF-8 text (pc/model/utf8_text.h);
// false for anything else, which is not read.
bool regular_file_looks_utf8(const std::string& path);

}  // namespace host
