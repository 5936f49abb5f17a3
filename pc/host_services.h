#pragma once
// Services a Linux host adds beyond DOS's, for the few places where the
// system code needs them: a file replaced as a whole without a moment in
// which it is lost or half written, whether a file may be replaced so, and
// reading on in a file that is still arriving (standard input or a FIFO).
//
// A real-DOS build provides them over plain DOS calls:
//   replace_file    5Ah a temporary file in the target's folder, 40h write,
//                   3Eh close, then 41h delete the old file and 56h rename
//                   (DOS renames onto free names only): a failed write
//                   leaves the old file as it was
//   update_file     3D02h open, 42h seek, 40h write of the changed bytes
//                   alone, 3Eh close: the file rewritten in place
//   may_replace     4300h: the file exists and its read-only bit is clear
//   file_exists     4300h succeeds
//   same_file       60h gives both names the same true name
//   user_settings_file   false: a DOS viewer always rewrites its own file
//   read_on         nothing: a DOS file is whole, so the result is `ended`
//   choose_text_encoding  nothing; text_is_utf8  false: the PC's own
//                   character set is the only one its screen shows;
//                   text_has_escapes  false: escapes show as their glyphs
//   wait_for_key    int 16h 01h, polled until it reports a key or the BIOS
//                   tick count at 0040h:006Ch has advanced by the time
//                   (18.2 ticks a second)
//   view_file       nothing: the file is read (3Fh); view_was_whole  true
//   held_key_count  0: a PC beeps and drops a key its full buffer has no
//                   room for; drop_held_keys  nothing
//   start_place     the top: a DOS command line holds the file name and
//                   the keystrokes only
//   report_start_failure  nothing: the message on the screen is all a DOS
//                   user is told, and the exit code stays 0
//   set_find_pattern  NOT_AVAILABLE: patterns are a Linux service, and a
//                   DOS viewer searches for texts only; find_pattern  no match
//   find_pattern_atoms  none
//   user_state_file false: a DOS viewer keeps no history between runs

#include <cstdint>

namespace pc {

class Machine;

// Writes count bytes as the whole new content of the file name. On Linux the
// bytes go to a new file beside the old one (beside a symbolic link's target,
// which is what is replaced), flushed to the disk, which then takes its
// place in one step, its folder flushed too. An existing file keeps its owner,
// group, extended attributes and permission bits (where one of them cannot
// be kept, it is not replaced); a new one gets new_file_mode. An existing
// name must be a regular file. Terminating signals wait until the
// replacement is done.
// False when any part fails; the old file is then as it was and nothing is
// left behind.
bool replace_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count,
                  uint32_t new_file_mode);

// Writes count bytes as the whole new content of the existing file name, of
// which only the changed_count bytes at changed_at differ from the file as it
// stands (a program's settings saved into its own file). On Linux the file is
// replaced whole (replace_file, keeping its permission bits); on DOS the
// changed bytes are rewritten in place. False when any part fails.
bool update_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count,
                 uint32_t changed_at, uint32_t changed_count);

// Whether this user may replace the existing file name: it has a write
// permission bit, this user may write both it and its folder, it has no
// second name (a hard link would keep the old bytes), and a copy made by
// this user could keep its owner, group and extended attributes (access
// lists, file capabilities). A file without write bits is left alone even
// by a user whom permissions do not bind.
bool may_replace(Machine& machine, const char* name);

// Whether anything stands under the name, readable or not.
bool file_exists(Machine& machine, const char* name);

// Whether two names are one file (on Linux: the same device and inode).
bool same_file(Machine& machine, const char* a, const char* b);

// Room for a user settings file's name, its zero included.
constexpr uint32_t USER_SETTINGS_NAME_SIZE = 4096;

// Where this user keeps the saved settings of the viewer whose program file
// is program_path, when that file may not be rewritten: on Linux
// $XDG_CONFIG_HOME/tintaray/<program name>.settings, ~/.config when
// XDG_CONFIG_HOME is unset or not an absolute path. The name goes to name
// (size bytes at most, with its zero); make_folders creates the folders that
// are missing. False when there is no such place, or when the tintaray
// folder is not the user's own or others may write to it. The file is then
// read and replaced only as a regular file of that very name.
bool user_settings_file(Machine& machine, const char* program_path, char* name, uint32_t size,
                        bool make_folders);

// How reading on went: bytes added to the file, whether its source has
// ended (no more will come), and whether the bytes could not be kept (the
// disk is full): the file then holds what arrived before, and ends there.
// A source that must be decoded (a compressed file) may end badly: its
// data damaged, or cut short inside a stream. The file then holds what
// decoded before, and ends there.
enum class SourceFault : uint8_t { NONE, DAMAGED, CUT_SHORT };
struct ReadOnResult {
    uint32_t added = 0;
    bool ended = true;
    bool store_failed = false;
    SourceFault fault = SourceFault::NONE;
};

// A file that still arrives while it is read: the host keeps what came so
// far as a file (standard input, or a FIFO, in a temporary file) and adds to
// it only when asked. Waits up to wait_ms for more bytes, or less when a key
// is pressed, and adds at most max_bytes of them; the file's length (seek
// from its end) then counts them. A file that is whole at once answers
// `ended` without waiting.
ReadOnResult read_on(Machine& machine, uint16_t handle, uint32_t max_bytes, uint32_t wait_ms);

// Looks at the start of the open text file (its first 64 KB, or what has
// arrived of them) and chooses how its characters are shown: a valid UTF-8
// text with characters beyond ASCII is shown as UTF-8, anything else as the
// PC's own character set. A choice made already (by the user, or for the
// file named on the command line) stays.
void choose_text_encoding(Machine& machine, uint16_t handle);

// Whether the screen shows the text as UTF-8: each character in one cell,
// though its bytes take several cells, which still hold the file's bytes.
bool text_is_utf8(Machine& machine);

// Whether the text's escape sequences and overstrike are shown as the looks
// they ask for rather than as glyphs: chosen by the user, on for standard
// input, else on when the text's start (as choose_text_encoding reads it)
// holds an SGR sequence or overstrike.
bool text_has_escapes(Machine& machine);

// A view of the open file's next count bytes where the host keeps them,
// read without a copy; DOS's position moves past them as a read would. The
// bytes stay valid until the next view of any file, or the handle's close.
// A view is given only whole: count bytes, all of them inside the file as
// it stands. Otherwise (near its end, or a file the host cannot map) bytes
// is null, nothing moves, and the caller reads.
struct FileView {
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
};
FileView view_file(Machine& machine, uint16_t handle, uint32_t count);

// Whether the bytes of the last view were the file's own when they were
// read: false when the file got shorter under the view (the bytes it lost
// then read as zeros, and are to be read again).
bool view_was_whole(Machine& machine);

// The find pattern of the search from here: one at a time, held by the host
// (a regular expression engine that runs in time linear in the text, so no
// pattern can hold the viewer up). set_find_pattern compiles it; what went
// wrong, when it did, is told by kind so the viewer can say it in its words.
enum class PatternStatus : uint8_t {
    READY,
    NOT_AVAILABLE,    // this host has no patterns
    MISSING_PAREN,    // a ( or ) without its partner
    MISSING_BRACKET,  // a [ without its ]
    BAD_ESCAPE,       // a \ at the end, or before a letter that means nothing
    BAD_REPEAT,       // *, +, ? or {n,m} with nothing to repeat, or twice
    BAD_CLASS,        // an unknown [:class:], \p{name} or a range z-a
    BAD_TEXT,         // bytes that are not a UTF-8 character in a UTF-8 view
    TOO_LARGE,        // more states than the engine keeps for one pattern
    NOT_UNDERSTOOD,   // anything else
};

struct PatternOptions {
    bool fold_case = false;  // letters match in either case
    bool utf8 = false;       // the text is UTF-8: characters, and their case, beyond ASCII
    bool literal = false;    // the text is matched as it stands, no character special
};

PatternStatus set_find_pattern(Machine& machine, const uint8_t* text, uint32_t length,
                               PatternOptions options);

// Where a match lies, counted from the start of the bytes searched.
struct PatternMatch {
    bool found = false;
    uint32_t begin = 0;
    uint32_t end = 0;
};

// The first match of the find pattern that begins at or after `from` in
// count bytes of whole lines: the bytes begin at a line's start, and each
// line (ended by CR, LF or CR LF; the last one may have no end) is matched
// on its own, so ^ and $ are its ends and no match reaches into the next.
PatternMatch find_pattern(Machine& machine, const uint8_t* lines, uint32_t count, uint32_t from);

// Texts that a line must hold for the find pattern to match it (one of
// them, in either case of a to z), so that a search may look for them
// first and match only the lines that hold one: none when the pattern
// needs no such text, or the host cannot tell.
constexpr uint32_t PATTERN_ATOM_LIMIT = 8;
constexpr uint32_t PATTERN_ATOM_SIZE = 32;
struct PatternAtoms {
    uint32_t count = 0;
    uint8_t length[PATTERN_ATOM_LIMIT] = {};
    uint8_t text[PATTERN_ATOM_LIMIT][PATTERN_ATOM_SIZE] = {};  // capitals for a to z
};
PatternAtoms find_pattern_atoms(Machine& machine);

// Where this user keeps the viewer's state between runs under base_name
// ("history"): on Linux $XDG_STATE_HOME/tintaray/<base_name>, or
// ~/.local/state when XDG_STATE_HOME is unset or not absolute. The name goes
// to name (size bytes at most, with its zero); make_folders creates the
// folders that are missing. False when there is no such place, or when
// something other than a regular file stands under the name (a symbolic
// link, a FIFO, a folder), which is then neither read nor replaced.
bool user_state_file(Machine& machine, const char* base_name, char* name, uint32_t size, bool make_folders);

// Shows the screen, then waits until a key is waiting (it stays waiting) or
// `milliseconds` have passed; true when a key waits. False at once when the
// keyboard's input has ended.
bool wait_for_key(Machine& machine, uint32_t milliseconds);

// Keys typed while the BIOS keyboard buffer was full, which a Linux host
// holds behind it in order (they move in as it empties, so a long paste or
// script loses none): how many, and dropping all of them after the first
// `keep`.
uint32_t held_key_count(Machine& machine);
void drop_held_keys(Machine& machine, uint32_t keep);
// Start-up could not go on, and the screen said message; file_name is the
// file that could not be opened (null when no file was tried). The host
// tells whoever started the program once the screen is given back: on Linux
// one line on standard error (the file and the system's reason, or else the
// message) and exit code 1, since a run that showed nothing is no success.
// The system code itself still ends as it always did.
void report_start_failure(Machine& machine, const char* message, const char* file_name);

// Where the view starts when the command line asks for a place (on Linux
// `+NUMBER`, `+G` or `+/TEXT` before the file name); the top otherwise.
struct StartPlace {
    enum Kind : uint8_t { TOP, LINE, END, TEXT };
    Kind kind = TOP;
    uint64_t line = 0;              // LINE: counted from 1
    const uint8_t* text = nullptr;  // TEXT: its bytes, kept as long as the machine
    uint32_t length = 0;
};
StartPlace start_place(Machine& machine);

}  // namespace pc
