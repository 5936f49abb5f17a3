// The services a Linux host adds beyond DOS (pc/host_services.h), over plain
// DOS calls. The customizer's new viewer is written to a temporary file in
// the target's own folder first, so a failed write (a full disk, a
// write-protected one) leaves the old file as it was; only then is the old
// file deleted and the new one renamed into its place, since DOS renames
// onto free names only. The viewer's settings are rewritten in place.
#include <cstring>

#include "pc/dos/real_mode.h"
#include "pc/host_services.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::uint16_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr std::uint16_t ATTRIBUTE_DIRECTORY = 0x10;
// A DOS path is at most 64 characters; function 5Ah writes a 12-character
// name and its zero behind the folder.
constexpr std::size_t LONGEST_PATH = 64;
constexpr std::size_t TEMPORARY_NAME_ROOM = 13;

// The attributes of name (4300h), or false when nothing stands there.
bool attributes_of(const char* name, std::uint16_t& attributes) {
    const dos::Regs r = dos::dos_call_at(0x4300, name);
    attributes = r.cx;
    return !r.carry();
}

// The folder part of name ("" for the current folder), with its separator.
std::size_t folder_length(const char* name) {
    std::size_t length = 0;
    for (std::size_t i = 0; name[i] != 0; ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':')
            length = i + 1;
    return length;
}

// The canonical name DOS gives name (function 60h: drive, full path, capitals),
// or false.
constexpr std::size_t TRUE_NAME_BYTES = 128;

bool true_name(const char* name, char (&canonical)[TRUE_NAME_BYTES]) {
    dos::Regs r = dos::registers(0x6000);
    const dos::FarAddress from = dos::far_address(name);
    const dos::FarAddress to = dos::far_address(canonical);
    r.ds = from.segment;
    r.si = from.offset;
    r.es = to.segment;
    r.di = to.offset;
    dos::real_int21(&r);
    return !r.carry();
}

bool write_whole(Machine& machine, std::uint16_t handle, const std::uint8_t* bytes, std::uint32_t count) {
    const CountResult written = machine.dos_write(handle, bytes, count);
    return written.ok() && written.count == count;  // a full disk stores fewer bytes
}

}  // namespace

bool replace_file(Machine& machine, const char* name, const std::uint8_t* bytes, std::uint32_t count,
                  std::uint32_t) {
    std::uint16_t attributes = 0;
    const bool exists = attributes_of(name, attributes);
    if (exists && (attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY)) != 0)
        return false;
    const std::size_t folder = folder_length(name);
    if (folder > LONGEST_PATH)
        return false;
    char temporary[LONGEST_PATH + TEMPORARY_NAME_ROOM + 1];
    std::memcpy(temporary, name, folder);
    temporary[folder] = 0;
    const dos::Regs created = dos::dos_call_at(0x5A00, temporary);
    if (created.carry())
        return false;
    bool ok = write_whole(machine, created.ax, bytes, count);
    ok = machine.dos_close(created.ax) == DOS_OK && ok;
    ok = ok && (!exists || machine.dos_delete(name) == DOS_OK);
    if (!ok) {
        machine.dos_delete(temporary);
        return false;
    }
    // The old file is gone: should even the rename fail, the new one keeps
    // its temporary name rather than be lost too.
    return machine.dos_rename(temporary, name) == DOS_OK;
}

bool update_file(Machine& machine, const char* name, const std::uint8_t* bytes, std::uint32_t,
                 std::uint32_t changed_at, std::uint32_t changed_count) {
    const HandleResult opened = machine.dos_open(name, DOS_ACCESS_READ_WRITE);
    if (!opened.ok())
        return false;
    bool ok = machine.dos_seek(opened.handle, DOS_SEEK_FROM_START, changed_at).ok();
    ok = ok && write_whole(machine, opened.handle, bytes + changed_at, changed_count);
    ok = machine.dos_close(opened.handle) == DOS_OK && ok;
    return ok;
}

bool may_replace(Machine&, const char* name) {
    std::uint16_t attributes = 0;
    return attributes_of(name, attributes) && (attributes & (ATTRIBUTE_READ_ONLY | ATTRIBUTE_DIRECTORY)) == 0;
}

bool file_exists(Machine&, const char* name) {
    std::uint16_t attributes = 0;
    return attributes_of(name, attributes);
}

bool same_file(Machine&, const char* a, const char* b) {
    char first[TRUE_NAME_BYTES];
    char second[TRUE_NAME_BYTES];
    return true_name(a, first) && true_name(b, second) && std::strcmp(first, second) == 0;
}

// A DOS viewer always rewrites its own program file: there is no place of
// the user's own.
bool user_settings_file(Machine&, const char*, char*, std::uint32_t, bool) { return false; }

// A DOS file is whole when it is opened: nothing arrives later.
ReadOnResult read_on(Machine&, std::uint16_t, std::uint32_t, std::uint32_t) { return ReadOnResult{}; }

// A DOS command line holds the file name and the keystrokes only.
StartPlace start_place(Machine&) { return StartPlace{}; }

// The message on the screen is all a DOS user is told.
void report_start_failure(Machine&, const char*, const char*) {}

// No view of a file is kept anywhere but in memory it is read into.
FileView view_file(Machine&, std::uint16_t, std::uint32_t) { return FileView{}; }
bool view_was_whole(Machine&) { return true; }

// A full buffer drops the key (the BIOS beeps): nothing is held behind it.
std::uint32_t held_key_count(Machine&) { return 0; }
void drop_held_keys(Machine&, std::uint32_t) {}

// The PC's own character set is the only one its screen shows.
void choose_text_encoding(Machine&, std::uint16_t) {}

bool text_is_utf8(Machine&) { return false; }

bool text_has_escapes(Machine&) { return false; }

// A DOS viewer searches for texts only, and keeps no history between runs.
PatternStatus set_find_pattern(Machine&, const std::uint8_t*, std::uint32_t, PatternOptions) {
    return PatternStatus::NOT_AVAILABLE;
}
PatternMatch find_pattern(Machine&, const std::uint8_t*, std::uint32_t, std::uint32_t) {
    return PatternMatch{};
}
PatternAtoms find_pattern_atoms(Machine&) { return PatternAtoms{}; }
bool user_state_file(Machine&, const char*, char*, std::uint32_t, bool) { return false; }

// Polls int 16h 01h until a key waits or the BIOS clock (18.2 ticks a
// second) says the time is up. A key script types its next key here, as a
// waiting read would.
bool wait_for_key(Machine& machine, std::uint32_t milliseconds) {
    machine.present();
    const std::uint32_t ticks = milliseconds / 55 + 1;
    const std::uint32_t start = machine.bios_tick_count();
    for (;;) {
        if (machine.bios_check_key(0x01) >= 0)
            return true;
        if (machine.input_ended())
            return false;
        std::uint32_t now = machine.bios_tick_count();
        if (now < start)
            now += TICKS_PER_DAY;  // midnight passed
        if (now - start >= ticks)
            return false;
    }
}

}  // namespace pc
