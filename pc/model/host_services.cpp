// The services a Linux host adds beyond DOS (pc/host_services.h), on the
// model: most of them are the local drive's.

#include "pc/host_services.h"
#include "pc/machine.h"
#include "pc/model/pc_model.h"

namespace pc {

// The host's extension services go to the drive.
bool replace_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count,
                  uint32_t new_file_mode) {
    // A machine may have no drive; the answer is then false, the same as a refusal by the drive.
    LocalDrive* drive = model_of(machine).drive();
    return drive != nullptr && drive->replace_file(name, bytes, count, new_file_mode);
}

// The model's drive replaces the file whole, as Linux wants it.
bool update_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count, uint32_t,
                 uint32_t) {
    return replace_file(machine, name, bytes, count, 0);
}

bool may_replace(Machine& machine, const char* name) {
    LocalDrive* drive = model_of(machine).drive();
    return drive != nullptr && drive->may_replace(name);
}

uint32_t held_key_count(Machine& machine) { return static_cast<uint32_t>(model_of(machine).keys_held()); }

void drop_held_keys(Machine& machine, uint32_t keep) {
    // The oldest keys stay, since type_key appends at the back: with 5 held and keep at 2, the
    // last 3 typed are lost.
    model_of(machine).drop_held_keys(static_cast<int>(keep));
}

void report_start_failure(Machine& machine, const char* message, const char* file_name) {
    model_of(machine).note_start_failure(message, file_name);
}

StartPlace start_place(Machine& machine) { return model_of(machine).start_place(); }

bool wait_for_key(Machine& machine, uint32_t milliseconds) {
    // A key that is found stays in the buffer for bios_read_key. With 60 ms and a key waiter set,
    // the buffer is checked at the start and after each of three 25 ms steps. Without a key waiter
    // the key source itself waits, and the time limit is not applied.
    return model_of(machine).wait_for_key(milliseconds);
}

bool file_exists(Machine& machine, const char* name) {
    LocalDrive* drive = model_of(machine).drive();
    return drive != nullptr && drive->exists(name);
}

bool same_file(Machine& machine, const char* a, const char* b) {
    LocalDrive* drive = model_of(machine).drive();
    return drive != nullptr && drive->same_file(a, b);
}

bool user_settings_file(Machine& machine, const char* program_path, char* name, uint32_t size,
                        bool make_folders) {
    LocalDrive* drive = model_of(machine).drive();
    // Without a drive nothing is written to name, so the result must be looked at before the
    // buffer.
    return drive != nullptr && drive->user_settings_file(program_path, name, size, make_folders);
}

ReadOnResult read_on(Machine& machine, uint16_t handle, uint32_t max_bytes, uint32_t wait_ms) {
    return model_of(machine).read_on(handle, max_bytes, wait_ms);
}

FileView view_file(Machine& machine, uint16_t handle, uint32_t count) {
    return model_of(machine).view_file(handle, count);
}

bool view_was_whole(Machine& machine) {
    LocalDrive* drive = model_of(machine).drive();
    // Here a missing drive answers true. The question is about the drive's last view, so it has to
    // be asked before the next one.
    return drive == nullptr || drive->view_was_whole();
}

void choose_text_encoding(Machine& machine, uint16_t handle) {
    model_of(machine).choose_text_encoding_of(handle);
}

bool text_is_utf8(Machine& machine) { return model_of(machine).utf8_text(); }

bool text_has_escapes(Machine& machine) { return model_of(machine).escapes_shown(); }

PatternStatus set_find_pattern(Machine& machine, const uint8_t* text, uint32_t length,
                               PatternOptions options) {
    // After any status but READY the earlier pattern stays in force, and find_pattern goes on
    // searching for that one.
    return model_of(machine).find_pattern().compile(text, length, options);
}

PatternMatch find_pattern(Machine& machine, const uint8_t* lines, uint32_t count, uint32_t from) {
    // Places in the result count from the start of lines, not from where the search began. A start
    // beyond count, or no pattern compiled yet, gives no match.
    return model_of(machine).find_pattern().find(lines, count, from);
}

// A count of 0 means there is no text worth looking for first, not that nothing can match. Letters
// a to z come back as capitals.
PatternAtoms find_pattern_atoms(Machine& machine) { return model_of(machine).find_pattern().atoms(); }

bool user_state_file(Machine& machine, const char* base_name, char* name, uint32_t size, bool make_folders) {
    LocalDrive* drive = model_of(machine).drive();
    return drive != nullptr && drive->user_state_file(base_name, name, size, make_folders);
}

}  // namespace pc
