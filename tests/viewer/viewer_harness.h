// Runs the viewer on a model PC with scripted keys: a program file made of
// filler bytes and a data image, a text file in a private folder, and the
// screen taken at every wait for a key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/linux_pc.h"
#include "pc/key_table.h"
#include "settings/settings_block.h"

namespace viewer_test {

// One screen: characters and attributes of each row, 80 bytes a row.
struct Screen {
    std::vector<std::string> characters;
    std::vector<std::string> attributes;
    // The characters of a row from column first, count of them.
    std::string text(int row, int first = 0, int count = 80) const {
        return characters.at(static_cast<std::size_t>(row))
            .substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    }
    std::uint8_t attr(int row, int column) const {
        return static_cast<std::uint8_t>(
            attributes.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)));
    }
};

Screen screen_of(const pc::PcModel& machine);

// A key typed when the viewer next waits, with an optional action run just
// before it is handed over (to mark the screen, say).
struct ScriptStep {
    std::uint16_t word;
    std::function<void(pc::PcModel&)> before;
    std::vector<std::uint16_t> typed_ahead = {};  // keys typed right after this one
};

// Key words are the key table's (pc::WORD_UP...) and these.
std::uint16_t letter(char c);  // the US key word of a character

class ViewerRun {
  public:
    ViewerRun();
    ~ViewerRun();

    // The settings the program file carries; patterns as compiled bytes.
    settings::SettingsBlock block;
    std::vector<std::uint8_t> pattern_bytes;
    std::uint16_t pattern_count = 0;
    pc::MachineConfig config;
    std::vector<std::string> environment = {"PATH=/bin"};

    std::filesystem::path folder() const { return folder_; }
    std::filesystem::path program() const { return folder_ / "tintary"; }
    // $XDG_CONFIG_HOME of the run, and the user settings file of its viewer.
    std::filesystem::path config_home() const { return folder_.string() + ".config"; }
    std::filesystem::path user_settings() const { return config_home() / "tintaray" / "tintary.settings"; }
    // Writes a file in the private folder and returns its path.
    std::filesystem::path write_file(const std::string& name, const std::string& bytes);
    // Writes the program file from block and the patterns.
    void write_program();

    // Runs the viewer with these arguments and keys. The program file is
    // written first unless it exists. Returns true when the viewer ended by
    // itself; false when it waited for a key after the script.
    bool run_steps(const std::vector<std::string>& arguments, const std::vector<ScriptStep>& keys);
    bool run(const std::vector<std::string>& arguments, const std::vector<std::uint16_t>& keys);

    // The screens at each wait for a key, and the last one.
    const std::vector<Screen>& screens() const { return screens_; }
    const Screen& last_screen() const { return screens_.back(); }
    const Screen& final_screen() const { return final_; }
    std::uint8_t exit_code() const { return exit_code_; }
    int waits() const { return static_cast<int>(screens_.size()); }

    std::vector<std::uint8_t> program_bytes() const;

  private:
    std::filesystem::path folder_;
    std::vector<Screen> screens_;
    Screen final_;
    std::uint8_t exit_code_ = 0xFF;
};

// A text of count lines "line 1" .. "line count", each ended by end.
std::string numbered_lines(int count, const std::string& end = "\r\n");

}  // namespace viewer_test
