#pragma once
// The contract of pc/machine.h on real DOS: every call is the BIOS or DOS
// interrupt it names, or a direct access to real-mode memory (pc/dos/*.cpp).
// A DosMachine holds only the state of the test hooks (test_script.cpp);
// the PC itself is the state.

#include <cstdint>

#include "pc/machine.h"

namespace pc::dos {

class DosMachine : public Machine {
  public:
    DosMachine();

    // Test hooks, off unless the environment names their files.
    bool type_scripted_key();
    void capture_screen();
    bool scripted() const { return key_script_ != 0; }
    bool input_ended() const { return input_ended_; }

  private:
    std::uint16_t key_script_ = 0;
    std::uint16_t screen_capture_ = 0;
    bool input_ended_ = false;
};

inline DosMachine& dos_machine(Machine& machine) { return static_cast<DosMachine&>(machine); }
inline const DosMachine& dos_machine(const Machine& machine) {
    return static_cast<const DosMachine&>(machine);
}

}  // namespace pc::dos
