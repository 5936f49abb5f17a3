#pragma once
// A key source for tests: keys typed from a script, one each time the
// program waits for a key. When the script is used up and the program waits
// again, it throws ScriptExhausted so that the test unwinds out of the
// program (the model owns every file and block, so nothing leaks).
// Test-only: system code never catches it.

#include "pc/model/pc_model.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pc {

struct ScriptExhausted {};

class ScriptedKeys {
  public:
    // Installs this script as machine's key source and, when capture is
    // true, a presenter that keeps a copy of the screen at every wait.
    // The ScriptedKeys must outlive the machine's use of it.
    void attach(PcModel& machine, bool capture = false);

    // A key word typed when the program next waits for a key.
    ScriptedKeys& key(uint16_t word);
    // A key word already typed ahead: also seen by a check for a key that
    // does not wait (key_available), and by a flush.
    ScriptedKeys& typed_ahead(uint16_t word);
    // Each character as its US-layout key word (scan code and character).
    ScriptedKeys& text(const std::string& characters);

    size_t remaining() const { return keys_.size(); }
    // How many times the program waited for a key.
    int waits() const { return waits_; }

    // The screen at each wait, when capturing: rows of characters, and rows
    // of attributes as bytes.
    struct Screen {
        std::vector<std::string> characters;
        std::vector<std::string> attributes;
    };
    const std::vector<Screen>& screens() const { return screens_; }

  private:
    struct Entry {
        uint16_t word;
        bool typed_ahead;
    };
    bool deliver(PcModel& machine, bool wait);

    std::deque<Entry> keys_;
    int waits_ = 0;
    std::vector<Screen> screens_;
};

// The US-layout key word (scan code high, character low) that types c,
// or c alone (scan 0) where no key types it.
uint16_t key_word_of(uint8_t character);

// Snapshot of the whole screen, as ScriptedKeys keeps it.
ScriptedKeys::Screen take_screen(const PcModel& machine);

}  // namespace pc
