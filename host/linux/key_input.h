// Keys from a terminal (or from the bytes of a pipe) into the BIOS keyboard
// buffer of a pc::PcModel, as the keyboard interrupt would put them there:
// the bytes are read as they come, decoded into key words, and pushed while
// the buffer has room; what does not fit waits for the next call.
//
//     host::KeyInput input(STDIN_FILENO, true);
//     machine.set_key_source([&](pc::PcModel& m, bool wait) { return input.fill(m, wait, hooks); });
#pragma once

#include "host/terminal/key_decoder.h"
#include "pc/model/pc_model.h"

#include <cstdint>
#include <deque>

namespace host {

// What the owner of a KeyInput adds to its wait for keys.
class KeyWaitHooks {
  public:
    // A descriptor to watch with the input (a signal's wake pipe), or -1.
    virtual int wake_fd() { return -1; }
    // Called when wake_fd() is readable.
    virtual void on_wake(pc::PcModel&) {}
    // Called when keys were typed while they are held.
    virtual void on_held_input(pc::PcModel&) {}
    // Milliseconds until other work of the owner is due, or -1.
    virtual int due_ms(std::uint64_t /*now_ms*/) { return -1; }

  protected:
    ~KeyWaitHooks() = default;
};

class KeyInput {
  public:
    // Reads `fd`; `enhanced_keyboard` gives the grey keys their E0h marker.
    KeyInput(int fd, bool enhanced_keyboard);

    void set_enhanced_keyboard(bool enhanced);

    // With true, the interrupt key (Ctrl-C) ends the input where it is typed:
    // neither it nor anything typed after it becomes a key.
    void set_interrupt_ends_input(bool on) { interrupt_ends_input_ = on; }

    // With true, the suspend key (Ctrl-Z) stops the program as the
    // terminal's own suspend key does outside raw mode (SIGTSTP: the
    // terminal is given back until `fg`); it is no key then.
    void set_suspend_key(bool on) { suspend_key_ = on; }

    // With true, keys are held back rather than pushed (nobody can see what
    // they would do), except Q and Escape, which end the input as a closed
    // terminal does; with false, the held keys go on.
    void hold_keys(bool hold) { holding_ = hold; }

    // The key source's work (see pc::KeySource): pushes the keys typed so
    // far; with `wait`, reads on until a key is in the buffer. False when
    // waiting and the input has ended with every key of it delivered.
    bool fill(pc::PcModel& machine, bool wait, KeyWaitHooks& hooks);

    // Ends the input now: nothing more is read, and keys not yet in the
    // buffer are dropped.
    void end();

    // True once the input has ended and every key of it is in the buffer.
    bool exhausted() const { return ended_ && backlog_.empty(); }
    // True once the input has ended, whatever keys still wait.
    bool ended() const { return ended_; }

    // Whether Escape or Ctrl-C has been typed since the last call.
    bool take_stop_key() {
        const bool typed = stop_key_typed_;
        stop_key_typed_ = false;
        return typed;
    }

  private:
    void read_keys(pc::PcModel& machine, int timeout_ms, KeyWaitHooks& hooks);
    void read_bytes(std::uint64_t now_ms);
    void read_rest_of_sequence();
    void take_decoded(std::uint64_t now_ms);
    void push_backlog(pc::PcModel& machine);

    int fd_;
    KeyDecoder decoder_;
    std::deque<std::uint16_t> backlog_;  // keys decoded, not yet typed (or held back)
    bool ended_ = false;
    bool dropping_ = false;  // ended on purpose: no further key counts
    bool interrupt_ends_input_ = false;
    bool suspend_key_ = false;
    bool holding_ = false;
    bool stop_key_typed_ = false;
};

}  // namespace host
