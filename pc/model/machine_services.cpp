// The contract's calls on Linux and in the tests: every Machine is a
// PcModel, which provides each call under the same name.

#include "pc/host_services.h"
#include "pc/machine.h"
#include "pc/model/pc_model.h"

namespace pc {

namespace {

// Passes calls made on a Machine, and the host's extension services, on to the PcModel behind it,
// and keeps no state of its own. The cast is unchecked, so a Machine that is not a PcModel would
// give undefined behaviour. A member forwarded under its own name must be declared by PcModel
// itself: were it only inherited, the call would come straight back here and recurse without end.
// The file services take one step more, through the model's drive, which may be null and then gets
// a fixed answer instead of a call.
PcModel& model(Machine& machine) { return static_cast<PcModel&>(machine); }
// The const members need this overload, since a static_cast cannot take const away.
const PcModel& model(const Machine& machine) { return static_cast<const PcModel&>(machine); }

}  // namespace

uint8_t* Machine::memory(uint16_t segment) { return model(*this).memory(segment); }
const uint8_t* Machine::memory(uint16_t segment) const { return model(*this).memory(segment); }
uint8_t Machine::bios_byte(uint16_t offset) const { return model(*this).bios_byte(offset); }
uint16_t Machine::bios_word(uint16_t offset) const { return model(*this).bios_word(offset); }
void Machine::set_bios_byte(uint16_t offset, uint8_t value) { model(*this).set_bios_byte(offset, value); }
void Machine::set_bios_word(uint16_t offset, uint16_t value) { model(*this).set_bios_word(offset, value); }
void Machine::present() { model(*this).present(); }

// Takes the key out of the buffer, waiting if there is none. Function 10h gives the word as
// stored; other values turn a grey key into its standard form, so 48E0h becomes 4800h.
uint16_t Machine::bios_read_key(uint8_t function) { return model(*this).bios_read_key(function); }
// Looks at the next key without taking it. The result is wider than a key word so that -1, for no
// key, cannot be mistaken for the word FFFFh.
int32_t Machine::bios_check_key(uint8_t function) { return model(*this).bios_check_key(function); }
uint8_t Machine::bios_shift_flags() const { return model(*this).bios_shift_flags(); }
// Once the key source has ended and the buffer is empty, bios_read_key returns the Escape word;
// this call is how a caller tells that from a typed Esc.
bool Machine::input_ended() const { return model(*this).input_ended(); }
// Counts from the model's clock in milliseconds, 0 if there is none: 1000 ms gives 18 ticks. The
// count starts again at TICKS_PER_DAY, so a later reading can be the smaller one.
uint32_t Machine::bios_tick_count() const { return model(*this).bios_tick_count(); }
// While interrupts are off, bios_check_key sees only what is already in the buffer. bios_read_key
// turns them on again by itself.
void Machine::disable_interrupts() { model(*this).disable_interrupts(); }
void Machine::enable_interrupts() { model(*this).enable_interrupts(); }

void Machine::bios_set_mode(uint8_t mode) { model(*this).bios_set_mode(mode); }
void Machine::bios_set_cursor_type(uint8_t start, uint8_t end) {
    model(*this).bios_set_cursor_type(start, end);
}
void Machine::bios_scroll_up(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                             uint8_t right) {
    // All six arguments are bytes, so the compiler will not notice two that change places.
    model(*this).bios_scroll_up(lines, attribute, top, left, bottom, right);
}
void Machine::bios_scroll_down(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom,
                               uint8_t right) {
    model(*this).bios_scroll_down(lines, attribute, top, left, bottom, right);
}
VideoModeInfo Machine::bios_get_mode() const { return model(*this).bios_get_mode(); }
void Machine::bios_set_blink(bool on) { model(*this).bios_set_blink(on); }
void Machine::bios_load_8x8_font() { model(*this).bios_load_8x8_font(); }
EgaInfo Machine::bios_ega_info() const { return model(*this).bios_ega_info(); }
void Machine::bios_select_alternate_print_screen() { model(*this).bios_select_alternate_print_screen(); }

uint8_t Machine::port_in(uint16_t port) { return model(*this).port_in(port); }
void Machine::port_out(uint16_t port, uint8_t value) { model(*this).port_out(port, value); }

HandleResult Machine::dos_create(const char* path, uint16_t attributes) {
    return model(*this).dos_create(path, attributes);
}
HandleResult Machine::dos_open(const char* path, uint8_t access_mode) {
    return model(*this).dos_open(path, access_mode);
}
DosError Machine::dos_close(uint16_t handle) { return model(*this).dos_close(handle); }
CountResult Machine::dos_read(uint16_t handle, void* destination, uint32_t count) {
    return model(*this).dos_read(handle, destination, count);
}
CountResult Machine::dos_write(uint16_t handle, const void* source, uint32_t count) {
    // For a file on the drive, a count of 0 is no empty write: DriveFile::write cuts or extends
    // the file at its position.
    return model(*this).dos_write(handle, source, count);
}
SeekResult Machine::dos_seek(uint16_t handle, uint8_t method, int64_t distance) {
    return model(*this).dos_seek(handle, method, distance);
}
DosError Machine::dos_delete(const char* path) { return model(*this).dos_delete(path); }
DosError Machine::dos_rename(const char* from, const char* to) { return model(*this).dos_rename(from, to); }
HandleResult Machine::dos_create_new(const char* path, uint16_t attributes) {
    return model(*this).dos_create_new(path, attributes);
}

// On code 8 the last field of the result holds the largest free block, so a caller can ask again
// for that much; on success it is 0. A request of 10000h is refused before any gap is looked at.
MemoryResult Machine::dos_allocate(uint32_t paragraphs) { return model(*this).dos_allocate(paragraphs); }
DosError Machine::dos_free(uint16_t segment) { return model(*this).dos_free(segment); }
MemoryResult Machine::dos_resize(uint16_t segment, uint32_t paragraphs) {
    // Here the last field on code 8 is how far this one block could grow, not the largest free
    // block of the arena.
    return model(*this).dos_resize(segment, paragraphs);
}

uint16_t Machine::psp_segment() const { return model(*this).psp_segment(); }
uint32_t Machine::program_paragraphs() const { return model(*this).program_paragraphs(); }
uint16_t Machine::argument_count() const { return model(*this).argument_count(); }
ArgumentSpan Machine::argument(uint16_t index) const { return model(*this).argument(index); }
void Machine::dos_exit(uint8_t code) { model(*this).dos_exit(code); }

// The host's extension services go to the drive.
bool replace_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count,
                  uint32_t new_file_mode) {
    LocalDrive* drive = model(machine).drive();
    // The null test must come first, as the drive is only called when it exists.
    return drive != nullptr && drive->replace_file(name, bytes, count, new_file_mode);
}

// The model's drive replaces the file whole, as Linux wants it.
bool update_file(Machine& machine, const char* name, const uint8_t* bytes, uint32_t count, uint32_t,
                 uint32_t) {
    // The two unnamed arguments have no effect here, and the mode for a new file is passed as 0.
    return replace_file(machine, name, bytes, count, 0);
}

bool may_replace(Machine& machine, const char* name) {
    LocalDrive* drive = model(machine).drive();
    return drive != nullptr && drive->may_replace(name);
}

uint32_t held_key_count(Machine& machine) { return static_cast<uint32_t>(model(machine).keys_held()); }

void drop_held_keys(Machine& machine, uint32_t keep) {
    // A keep at or above the number held changes nothing; 0 drops them all.
    model(machine).drop_held_keys(static_cast<int>(keep));
}

void report_start_failure(Machine& machine, const char* message, const char* file_name) {
    model(machine).note_start_failure(message, file_name);
}

bool wait_for_key(Machine& machine, uint32_t milliseconds) {
    return model(machine).wait_for_key(milliseconds);
}

bool file_exists(Machine& machine, const char* name) {
    LocalDrive* drive = model(machine).drive();
    return drive != nullptr && drive->exists(name);
}

bool same_file(Machine& machine, const char* a, const char* b) {
    LocalDrive* drive = model(machine).drive();
    return drive != nullptr && drive->same_file(a, b);
}

bool user_settings_file(Machine& machine, const char* program_path, char* name, uint32_t size,
                        bool make_folders) {
    LocalDrive* drive = model(machine).drive();
    // A false result covers both a missing drive and a refusal, and name may then hold nothing
    // usable.
    return drive != nullptr && drive->user_settings_file(program_path, name, size, make_folders);
}

ReadOnResult read_on(Machine& machine, uint16_t handle, uint32_t max_bytes, uint32_t wait_ms) {
    // A drive file that does not override read_on gives an empty result, which is the case of a
    // file already whole.
    return model(machine).read_on(handle, max_bytes, wait_ms);
}

FileView view_file(Machine& machine, uint16_t handle, uint32_t count) {
    // An empty view means the file cannot be viewed, and the caller has to read it with dos_read
    // instead.
    return model(machine).view_file(handle, count);
}

bool view_was_whole(Machine& machine) {
    LocalDrive* drive = model(machine).drive();
    // With no drive there is no view that could have been cut short, hence true where the other
    // drive services answer false.
    return drive == nullptr || drive->view_was_whole();
}

void choose_text_encoding(Machine& machine, uint16_t handle) {
    model(machine).choose_text_encoding_of(handle);
}

bool text_is_utf8(Machine& machine) { return model(machine).utf8_text(); }

}  // namespace pc
