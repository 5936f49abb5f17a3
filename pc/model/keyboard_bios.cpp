// Keyboard services of the BIOS (interrupt 16h) over the ring buffer at
// 0040h:001Eh, and the keyboard interrupt's side: push_key.

#include "pc/key_table.h"
#include "pc/model/pc_model.h"

namespace pc {

namespace {

// Functions 00h and 01h hand an enhanced keyboard's grey keys out as the
// keys of an 84-key keyboard; only Alt+224 (00E0h) keeps its E0h.
uint16_t as_standard_word(uint16_t word) {
    if ((word & 0xFF) == GREY_KEY_MARKER && (word >> 8) != 0)
        return static_cast<uint16_t>(word & 0xFF00);
    return word;
}

bool valid_slot(uint16_t offset) {
    return offset >= BDA_KEYBOARD_BUFFER && offset < BDA_KEYBOARD_BUFFER_END &&
           (offset - BDA_KEYBOARD_BUFFER) % 2 == 0;
}

}  // namespace

uint16_t PcModel::ring_next(uint16_t offset) const {
    offset = static_cast<uint16_t>(offset + 2);
    return offset >= BDA_KEYBOARD_BUFFER_END ? BDA_KEYBOARD_BUFFER : offset;
}

int PcModel::keys_waiting() const {
    uint16_t head = bda_word(BDA_KEYBOARD_HEAD);
    uint16_t tail = bda_word(BDA_KEYBOARD_TAIL);
    if (!valid_slot(head) || !valid_slot(tail))
        return 0;
    int slots = (BDA_KEYBOARD_BUFFER_END - BDA_KEYBOARD_BUFFER) / 2;
    return ((tail - head) / 2 + slots) % slots;
}

bool PcModel::push_key(uint16_t word) {
    uint16_t head = bda_word(BDA_KEYBOARD_HEAD);
    uint16_t tail = bda_word(BDA_KEYBOARD_TAIL);
    if (!valid_slot(head) || !valid_slot(tail)) {
        // Pointers written wrong by someone: start the buffer afresh.
        head = tail = BDA_KEYBOARD_BUFFER;
        set_bda_word(BDA_KEYBOARD_HEAD, head);
    }
    uint16_t next = ring_next(tail);
    if (next == head)
        return false;  // full: the PC beeps and drops the key
    set_bda_word(tail, word);
    set_bda_word(BDA_KEYBOARD_TAIL, next);
    // The keyboard interrupt keeps the insert state: each Ins typed toggles it.
    if (is_insert_word(word))
        set_bda_byte(BDA_KEYBOARD_FLAGS, bda_byte(BDA_KEYBOARD_FLAGS) ^ KEYBOARD_FLAG_INSERT);
    return true;
}

void PcModel::type_key(uint16_t word) {
    move_held_keys_in();
    if (!held_keys_.empty() || !push_key(word))
        held_keys_.push_back(word);
}

void PcModel::move_held_keys_in() {
    while (!held_keys_.empty() && push_key(held_keys_.front()))
        held_keys_.pop_front();
}

void PcModel::drop_held_keys(int keep) {
    if (keep < keys_held())
        held_keys_.resize(static_cast<size_t>(keep < 0 ? 0 : keep));
}

uint32_t Machine::bios_tick_count() const {
    const Clock& clock = model_of(*this).clock_;
    if (!clock)
        return 0;
    // 1,193,180 Hz divided by 65,536: a tick is about 54.9 ms.
    const uint64_t ticks = clock() * 1193180u / 65536u / 1000u;
    return static_cast<uint32_t>(ticks % TICKS_PER_DAY);
}

// The key source is not asked while interrupts are off.
void Machine::disable_interrupts() { model_of(*this).interrupts_enabled_ = false; }
void Machine::enable_interrupts() { model_of(*this).interrupts_enabled_ = true; }

// Once the key source has said so.
bool Machine::input_ended() const { return model_of(*this).input_ended_; }

bool PcModel::fill_from_key_source(bool wait) {
    move_held_keys_in();
    if (wait && keys_waiting() > 0)
        return true;  // held keys came in
    if (!key_source_ || input_ended_)
        return false;
    if (!key_source_(*this, wait)) {
        input_ended_ = true;
        return false;
    }
    return true;
}

uint16_t Machine::bios_read_key(uint8_t function) {
    PcModel& model = model_of(*this);
    // The BIOS enables interrupts while it waits.
    model.interrupts_enabled_ = true;
    if (model.keys_waiting() == 0)
        present();
    while (model.keys_waiting() == 0) {
        if (!model.fill_from_key_source(true))
            return WORD_ESCAPE;
        if (model.keys_waiting() == 0)
            present();  // woken without a key (a resize): show the screen again
    }
    uint16_t head = model.bda_word(BDA_KEYBOARD_HEAD);
    uint16_t word = model.bda_word(head);
    model.set_bda_word(BDA_KEYBOARD_HEAD, model.ring_next(head));
    return function == 0x10 ? word : as_standard_word(word);
}

int32_t Machine::bios_check_key(uint8_t function) {
    PcModel& model = model_of(*this);
    // Keys typed meanwhile come in as the keyboard interrupt would have put
    // them there, behind those already waiting.
    if (model.interrupts_enabled_)
        model.fill_from_key_source(false);
    if (model.keys_waiting() == 0)
        return -1;
    uint16_t word = model.bda_word(model.bda_word(BDA_KEYBOARD_HEAD));
    return function == 0x11 ? word : as_standard_word(word);
}

bool PcModel::wait_for_key(uint32_t milliseconds) {
    // The key source is asked without waiting a few times a tenth of a
    // second: cheap for the processor, and quick enough for a watcher.
    constexpr uint32_t STEP_MS = 25;
    present();
    for (uint32_t waited = 0;; waited += STEP_MS) {
        if (bios_check_key(0x11) >= 0)
            return true;
        if (input_ended_ || waited >= milliseconds)
            return false;
        if (!key_waiter_)
            return fill_from_key_source(true) && keys_waiting() > 0;
        key_waiter_(*this, STEP_MS);
    }
}

uint8_t Machine::bios_shift_flags() const { return model_of(*this).bda_byte(BDA_KEYBOARD_FLAGS); }

}  // namespace pc
