// Runs the viewer on a model PC with scripted keys: a program file made of
// filler bytes and a data image, a text file in a private folder, and the
// screen taken at every wait for a key. A run starts the viewer as the
// program does: whole (run_viewer), or step by step (start_viewer, then the
// main loop a few keys at a time).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "settings/settings_block.h"
#include "support/scripted_keys.h"
#include "support/temp_folder.h"
#include "viewer/core/title_layout.h"

namespace viewer {
struct Viewer;
}

namespace viewer_test {

// One screen: characters and attributes of each row, a byte a column.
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
    // Keys typed while this one's command runs: they come in when the viewer
    // next looks for keys without waiting.
    std::vector<std::uint16_t> typed_while_running = {};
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
    // The drive the run's files are on, when not the plain Linux drive (a
    // drive that injects faults, say).
    pc::LocalDrive* drive = nullptr;

    std::filesystem::path folder() const { return folder_; }
    std::filesystem::path program() const { return folder_ / "tintary"; }
    // $XDG_CONFIG_HOME of the run, and the user settings file of its viewer.
    std::filesystem::path config_home() const { return folder_.string() + ".config"; }
    std::filesystem::path user_settings() const { return config_home() / "tintaray" / "tintary.settings"; }
    // $XDG_STATE_HOME of the run, and the find prompts' history in it.
    std::filesystem::path state_home() const { return folder_.string() + ".state"; }
    std::filesystem::path history_file() const { return state_home() / "tintaray" / "history"; }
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
    // What the run reported when its start-up could not go on
    // (pc::report_start_failure): empty texts and false otherwise.
    struct StartFailure {
        bool failed = false;
        std::string message;
        std::string file;
        std::string reason;
    };
    const StartFailure& start_failure() const { return start_failure_; }
    int waits() const { return static_cast<int>(screens_.size()); }

    std::vector<std::uint8_t> program_bytes() const;

    // Step by step: writes the program file from block and the patterns,
    // builds the machine (before, when given, may set it up further) and
    // starts the viewer with start_viewer, as run_viewer does, taking keys
    // from keys(). When the start-up waits for a key the script does not
    // give, start_waited() tells, and the screen shows what it waited on.
    void start(const std::vector<std::string>& arguments,
               const std::function<void(host::LinuxPc&)>& before = nullptr);
    bool start_waited() const { return start_waited_; }
    // The main loop, until the script is used up.
    void run_main_loop();
    pc::ScriptedKeys& keys() { return keys_; }
    viewer::Viewer& viewer() { return *viewer_; }
    host::LinuxPc& machine() { return *machine_; }

  private:
    pc::ScriptedKeys keys_;
    std::unique_ptr<host::LinuxPc> machine_;
    std::unique_ptr<viewer::Viewer> viewer_;
    std::vector<std::uint8_t> image_;
    bool start_waited_ = false;
    TempFolder temp_{"tintary-test"};
    const std::filesystem::path folder_ = temp_.path();
    std::vector<Screen> screens_;
    Screen final_;
    std::uint8_t exit_code_ = 0xFF;
    StartFailure start_failure_;
};

// A text of count lines "line 1" .. "line count" (or counted from first,
// with another stem), each ended by end.
std::string numbered_lines(int count, int first = 1, const std::string& stem = "line ",
                           const std::string& end = "\r\n");

// The top line's number as the title shows it.
int shown_top_line(const Screen& screen);

}  // namespace viewer_test
