/*
 * Builds a throwaway viewer program and drives the viewer on a model machine, either in one go or
 * in stages. run turns its key words into steps for run_steps, which feeds them through a key
 * source callback, takes a screen at each blocking wait and throws once the steps are used up.
 * start instead keeps a machine and a viewer alive between calls, so run_main_loop can carry on
 * when more keys are scripted. Both ways get the program file from write_program.
 */
#include "host/linux/linux_drive.h"
#include "host/linux/linux_pc.h"
#include "viewer_harness.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/scripted_keys.h"
#include "settings/image_builder.h"
#include "viewer/core/viewer_state.h"
#include "viewer/main/start_up.h"

namespace viewer_test {

namespace {

// Thrown by the key source to get out of run_viewer when no step is left; as a type of its own it
// cannot be mistaken for an error of the viewer.
struct ScriptUsedUp {};

// The program part ahead of the data image: bytes that hold no marker.
constexpr std::size_t FILLER_BYTES = 3000;

}  // namespace

// Every string gets one byte per column, zero bytes included, so an index into it is a column
// number.
Screen screen_of(const pc::PcModel& machine) {
    Screen screen;
    for (int row = 0; row < machine.screen_rows(); ++row) {
        std::string characters;
        std::string attributes;
        for (int column = 0; column < machine.screen_columns(); ++column) {
            pc::Cell cell = machine.cell(row, column);
            characters.push_back(static_cast<char>(cell.character));
            attributes.push_back(static_cast<char>(cell.attribute));
        }
        screen.characters.push_back(characters);
        screen.attributes.push_back(attributes);
    }
    return screen;
}

// The cast keeps a character above 7F from being sign-extended where char is signed.
std::uint16_t letter(char c) { return pc::key_word_of(static_cast<std::uint8_t>(c)); }

// setenv acts on the whole test process: with two ViewerRun objects alive, the later one sets the
// folders for both.
ViewerRun::ViewerRun() {
    block = settings::delivered_settings();
    block.hue_state = settings::HUE_ON;
    block.colour_change_disabled = 0;
    block.standard_video_mode = 0;
    config.adapter = pc::Adapter::VGA;
    config.initial_rows = 25;
    // A viewer that may not rewrite its program file keeps its settings in
    // the user's configuration folder: a private one beside the folder,
    // never the real home's.
    setenv("XDG_CONFIG_HOME", config_home().c_str(), 1);
    // The find prompts' history, likewise.
    setenv("XDG_STATE_HOME", state_home().c_str(), 1);
}

// The viewer was built on the machine, so it goes first. The two homes lie beside the private
// folder, not in it, and need removing by name.
ViewerRun::~ViewerRun() {
    viewer_.reset();
    machine_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(config_home(), ignored);
    std::filesystem::remove_all(state_home(), ignored);
}

std::filesystem::path ViewerRun::write_file(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Replaces an earlier program file, and with it whatever a run saved there. The data image begins
// at offset 3000, right behind the filler.
void ViewerRun::write_program() {
    settings::PatternList list{std::span<const std::uint8_t>(pattern_bytes), pattern_count};
    std::vector<std::uint8_t> image = settings::make_data_image(block, list);
    std::string bytes(FILLER_BYTES, '\x90');
    bytes.append(image.begin(), image.end());
    write_file("tintary", bytes);
    std::filesystem::permissions(program(), std::filesystem::perms(0755));
}

std::vector<std::uint8_t> ViewerRun::program_bytes() const {
    std::ifstream in(program(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool ViewerRun::run(const std::vector<std::string>& arguments, const std::vector<std::uint16_t>& keys) {
    std::vector<ScriptStep> steps;
    for (std::uint16_t word : keys) {
        steps.push_back(ScriptStep{word, nullptr});
    }
    return run_steps(arguments, steps);
}

bool ViewerRun::run_steps(const std::vector<std::string>& arguments, const std::vector<ScriptStep>& keys) {
    // An existing file is kept, so a second run sees what the first one saved, and a change to
    // block counts only after another write_program.
    if (!std::filesystem::exists(program())) {
        write_program();
    }
    host::LinuxDrive linux_drive;
    pc::PcModel machine(config, drive != nullptr ? drive : &linux_drive);
    machine.set_command_line(arguments);
    machine.set_environment(environment, program().string());
    std::size_t next = 0;
    std::vector<std::uint16_t> typed_later;
    screens_.clear();
    machine.set_key_source([&](pc::PcModel& m, bool wait) {
        // A poll hands over the keys held back by the last step, once, and takes no screen.
        if (!wait) {
            for (std::uint16_t word : typed_later) {
                m.type_key(word);
            }
            typed_later.clear();
            return true;
        }
        // Taken before the script's end is checked: a script of 2 keys that runs out leaves 3
        // screens, the last showing what the viewer still waited on.
        screens_.push_back(screen_of(m));
        if (next == keys.size()) {
            throw ScriptUsedUp{};
        }
        const ScriptStep& step = keys[next++];
        if (step.before) {
            step.before(m);
        }
        m.type_key(step.word);
        for (std::uint16_t ahead : step.typed_ahead) {
            m.type_key(ahead);
        }
        // Replaces, not appends: keys of an earlier step that no poll has collected by now are
        // dropped.
        typed_later = step.typed_while_running;
        return true;
    });
    bool ended = true;
    try {
        viewer::run_viewer(machine);
    } catch (const ScriptUsedUp&) {
        ended = false;
    }
    // The machine is declared outside the try block, so its screen and exit state can still be
    // read after the throw.
    final_ = screen_of(machine);
    // FF marks a run that did not exit; a viewer exiting with FF would look the same.
    exit_code_ = machine.exited() ? machine.exit_code() : 0xFF;
    start_failure_ = StartFailure{machine.start_failed(), machine.start_failure_message(),
                                  machine.start_failure_file(), machine.start_failure_reason()};
    return ended;
}

std::string numbered_lines(int count, int first, const std::string& stem, const std::string& end) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += stem + std::to_string(i) + end;
    }
    return text;
}

// stoi skips blanks ahead of the number and throws when the field holds none.
int shown_top_line(const Screen& screen) {
    return std::stoi(screen.text(0, viewer::TITLE_NUMBER_COLUMN, viewer::TITLE_NUMBER_WIDTH));
}

void ViewerRun::start(const std::vector<std::string>& arguments,
                      const std::function<void(host::LinuxPc&)>& before) {
    viewer_.reset();
    // Unlike run_steps, this writes the file every time, so the current block always applies.
    write_program();
    machine_ = std::make_unique<host::LinuxPc>(config);
    machine_->set_command_line(arguments);
    machine_->set_environment({"PATH=/bin"}, program().string());
    keys_.attach(*machine_, true);
    // Runs ahead of the Viewer constructor, which therefore sees the machine as this leaves it.
    if (before) {
        before(*machine_);
    }
    viewer_ = std::make_unique<viewer::Viewer>(*machine_);
    start_waited_ = false;
    try {
        viewer::start_viewer(*viewer_, image_);
    } catch (const pc::ScriptExhausted&) {
        start_waited_ = true;
    }
}

// Needs a viewer made by start. Running out of keys leaves viewer_ and machine_ in place for a
// further call.
void ViewerRun::run_main_loop() {
    try {
        viewer::main_loop(*viewer_);
    } catch (const pc::ScriptExhausted&) {
    }
}

}  // namespace viewer_test
