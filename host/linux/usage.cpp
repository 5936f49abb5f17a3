/*
 * Holds the help and version texts of both programs and answers a command line that asks for one
 * of them. A Program value picks the text, which is built as a string and then written to standard
 * output in one go. The answer doubles as the exit code, so a caller ends with it when there is
 * one and otherwise carries on with its normal start.
 */
#include "host/linux/usage.h"

#include "host/linux/write_all.h"

#include <cstring>
#include <unistd.h>

namespace host {

namespace {

// The pieces join with nothing between them, so each line must carry its own line end. The
// --encoding and --escapes values listed here have to agree with those compared in
// text_encoding.cpp, which also takes the spelling utf-8.
constexpr char VIEWER_USAGE[] =
    "Usage: tintary [--encoding=utf8|cp437] [--escapes=on|off] [FILE [KEYSTROKES...]]\n"
    "       COMMAND | tintary [- [KEYSTROKES...]]\n"
    "Shows a text file a page at a time in colour: FILE, or without it the\n"
    "default file of the viewer's settings (TINTARY.DOC, looked for in the\n"
    "current folder). Input from a pipe (or FILE -) is shown as it arrives;\n"
    "a FIFO or tintary <(COMMAND) the same.\n"
    "\n"
    "The words after the file name are keys carried out as if typed:\n"
    "characters in quotes, key names after a slash (/R Enter, /E Esc,\n"
    "/K3 PgDn, ...). Quote the list for the shell with apostrophes:\n"
    "  tintary notes.txt '\"fneedle\"/R'     find \"needle\" at once\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home, End; F find, N next, P previous,\n"
    "L contents line, B J W bookmark, S T tabs, H hues, R rows, ? help,\n"
    "Q or Esc quit.\n"
    "\n"
    "  --encoding=utf8|cp437  before FILE: show it as UTF-8 or in the PC's\n"
    "             character set (otherwise UTF-8 when its start is UTF-8)\n"
    "  --escapes=on|off  before FILE: show colour sequences and overstrike\n"
    "             as colours, bold and underline, or as characters (otherwise\n"
    "             on for a pipe, and for a file whose start holds them)\n"
    "  -F, --quit-if-one-screen  a text that fits on one screen is printed\n"
    "             on the terminal, and the viewer ends (git's pager: tintary -F)\n"
    "  --raw      show a compressed file's bytes (otherwise a .gz, .bz2, .xz,\n"
    "             .zst or .lz4 file is shown decoded)\n"
    "  +NUMBER, +G, +/TEXT  start at that line, at the end, or at the first\n"
    "             line holding TEXT\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "A file named --help opens as ./--help. When standard output is no\n"
    "terminal, the file or the piped input is copied there.\n"
    "\n"
    "More in man tintary, man tintkit and the manual TINTARY.DOC.\n";

constexpr char CUSTOMIZER_USAGE[] =
    "Usage: tintkit CUSTOMIZATION-FILE SKELETON NEW-VIEWER\n"
    "Makes NEW-VIEWER, a tintary viewer with the settings and string\n"
    "patterns of CUSTOMIZATION-FILE, from the skeleton copy of the viewer\n"
    "(TINTARY.SKL). Start from a copy of the delivered TINTARY.CUS:\n"
    "  cp TINTARY.CUS MY.CUS\n"
    "  tintkit MY.CUS TINTARY.SKL myview\n"
    "\n"
    "It asks before it starts and before it replaces NEW-VIEWER; answers can\n"
    "come from standard input (printf YY | tintkit ...). Exit code 0 when\n"
    "the new viewer was written, 1 otherwise.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "More in man tintkit and the comments of TINTARY.CUS.\n";

}  // namespace

// Any value other than VIEWER gets the customizer's text, so a new Program needs its own case here
// and in version_text.
std::string usage_text(Program program) {
    return program == Program::VIEWER ? VIEWER_USAGE : CUSTOMIZER_USAGE;
}

std::string version_text(Program program) {
    const char* name = program == Program::VIEWER ? "tintary" : "tintkit";
    // TINTARAY_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    return std::string(name) + " (Tintaray) " TINTARAY_VERSION "\n";
}

std::optional<int> answer_help_or_version(Program program, int argc, const char* const* argv) {
    // Exactly one word after the program name counts: with --help and a file name, argc is 3 and
    // nothing is answered.
    if (argc != 2)
        return std::nullopt;
    std::string text;
    if (std::strcmp(argv[1], "--help") == 0)
        text = usage_text(program);
    else if (std::strcmp(argv[1], "--version") == 0)
        text = version_text(program);
    else
        return std::nullopt;
    // A failed write, as on a full disk, becomes exit code 1. Code 0 is still an answer, so
    // callers must test whether a value is present, not whether it is nonzero.
    return write_all(STDOUT_FILENO, text.data(), text.size()) ? 0 : 1;
}

// Unlike the texts above it has no line end.
std::string several_files_note() {
    return "tintary shows one file; the words after the file name are keystrokes (see `man tintary`)";
}

}  // namespace host
