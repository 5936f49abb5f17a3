// A viewer on a model PC of its own, started on a text file made by the
// test and driven by scripted keys, for the commands' tests. The screen is
// read from the machine's video memory; printed bytes are collected.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/linux_pc.h"
#include "pc/key_table.h"
#include "support/scripted_keys.h"
#include "settings/settings_block.h"
#include "viewer/core/screen_frame.h"
#include "viewer/main/start_up.h"
#include "viewer/core/viewer_state.h"
#include "viewer/commands/commands.h"

namespace commands_test {

constexpr std::uint8_t TEXT_ATTR = 0x1E;
constexpr std::uint8_t MESSAGE_ATTR = 0x70;
constexpr std::uint8_t FIND_ATTR = 0x4F;

// Lines "line 0" .. "line n-1" ended by CR LF.
inline std::string numbered_lines(int count, const char* stem = "line ") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += stem + std::to_string(i) + "\r\n";
    }
    return text;
}

struct Options {
    int rows = 25;
    pc::Adapter adapter = pc::Adapter::VGA;
    std::uint8_t hue_state = settings::HUE_OFF;
    std::uint8_t colour_change_disabled = 0;
    std::uint16_t find_row = 5;
    std::uint16_t find_line_row = 3;
    std::uint8_t tab_size = 8;
};

class CommandsTest : public testing::Test {
  protected:
    ~CommandsTest() override {
        viewer_.reset();
        machine_.reset();
        for (const std::string& path : paths_) {
            std::remove(path.c_str());
        }
    }

    std::string write_file(const std::string& contents) {
        char name[] = "/tmp/tintaray-commands-XXXXXX";
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        std::ofstream(name, std::ios::binary) << contents;
        paths_.push_back(name);
        return name;
    }

    // Starts the viewer on contents as run_viewer would after loading its
    // settings: keystroke parameter, start-up, then the first screen.
    void start(const std::string& contents, const std::vector<std::string>& extra_arguments = {},
               Options options = {}) {
        pc::MachineConfig config;
        config.adapter = options.adapter;
        config.keyboard = pc::KeyboardType::STANDARD_84;
        config.initial_rows = static_cast<std::uint8_t>(options.rows);
        machine_ = std::make_unique<host::LinuxPc>(config);
        machine_->set_printer([this](const std::uint8_t* bytes, std::size_t count) {
            if (printer_broken_) {
                return false;
            }
            printed_.append(reinterpret_cast<const char*>(bytes), count);
            return true;
        });
        std::vector<std::string> arguments{write_file(contents)};
        arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
        machine_->set_command_line(arguments);
        printed_.clear();
        start_waited_ = false;
        keys_.attach(*machine_, true);
        viewer_ = std::make_unique<viewer::Viewer>(*machine_);
        settings::SettingsBlock& block = viewer_->settings;
        block = settings::template_settings();
        block.text_attr = TEXT_ATTR;
        block.message_attr = MESSAGE_ATTR;
        block.find_attr = FIND_ATTR;
        block.hue_state = options.hue_state;
        block.colour_change_disabled = options.colour_change_disabled;
        block.standard_video_mode = 0;
        block.find_row = options.find_row;
        block.find_line_row = options.find_line_row;
        block.tab_size = options.tab_size;
        block.start_column = 0;
        block.pattern_count = 0;
        block.pattern_bytes = 0;
        viewer::init_key_legend(*viewer_);
        viewer::init_title_line(*viewer_);
        viewer::queue_keystrokes(*viewer_);
        initialise();
        // The rest of the start-up before the main loop.
        if (block.hue_state == settings::HUE_OFF) {
            viewer::set_hue_indicator(*viewer_, viewer::HUES_OFF_INDICATOR);
        }
        viewer::redraw_frame_lines(*viewer_);
    }

    // initialise_viewer. When it waits for a key the script does not give
    // (the bad-parameter message waits for one), start_waited() tells, and
    // the screen shows what it waited on.
    void initialise() {
        try {
            viewer::initialise_viewer(*viewer_);
        } catch (const pc::ScriptExhausted&) {
            start_waited_ = true;
        }
    }

    // Types the keys and runs the main loop until the script is used up.
    void press(std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t word : words) {
            keys_.key(word);
        }
        run();
    }
    void type(const std::string& text) {
        keys_.text(text);
        run();
    }
    void run() {
        try {
            viewer::main_loop(*viewer_);
        } catch (const pc::ScriptExhausted&) {
        }
    }

    viewer::Viewer& viewer() { return *viewer_; }
    pc::PcModel& machine() { return *machine_; }
    std::uint32_t top_line() { return viewer_->view.top_line; }
    std::string row(int r) { return machine_->row_text(r); }
    // The text of screen row r without trailing blanks.
    std::string row_trimmed(int r) {
        std::string text = row(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    std::uint8_t attr(int r, int column) { return machine_->cell(r, column).attribute; }
    std::string message_line() { return row_trimmed(viewer_->rows_per_page + 1); }
    const std::string& printed() const { return printed_; }
    // Row r of the screen as it was at an earlier wait for a key: 1 is the
    // last wait, 2 the one before it. A command that waits in its middle
    // (a message, the help page) is seen this way once its key is given.
    std::string waited_row(int waits_back, int r) {
        const auto& screens = keys_.screens();
        if (static_cast<int>(screens.size()) < waits_back) {
            return "(no such wait)";
        }
        const pc::ScriptedKeys::Screen& screen = screens[screens.size() - waits_back];
        if (r >= static_cast<int>(screen.characters.size())) {
            return "(no such row)";
        }
        std::string text = screen.characters[r];
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int waited_rows(int waits_back) {
        const auto& screens = keys_.screens();
        return static_cast<int>(screens[screens.size() - waits_back].characters.size());
    }
    bool start_waited() const { return start_waited_; }
    // The key words waiting in the BIOS keyboard buffer, oldest first.
    std::vector<std::uint16_t> queued_keys() {
        std::vector<std::uint16_t> words;
        std::uint16_t head = machine_->bios_word(pc::BDA_KEYBOARD_HEAD);
        std::uint16_t tail = machine_->bios_word(pc::BDA_KEYBOARD_TAIL);
        while (head != tail && words.size() < 16) {
            words.push_back(machine_->bios_word(head));
            head = static_cast<std::uint16_t>(head + 2);
            if (head >= pc::BDA_KEYBOARD_BUFFER_END) {
                head = pc::BDA_KEYBOARD_BUFFER;
            }
        }
        return words;
    }
    void break_printer() { printer_broken_ = true; }

    pc::ScriptedKeys keys_;

  private:
    std::unique_ptr<host::LinuxPc> machine_;
    std::unique_ptr<viewer::Viewer> viewer_;
    std::vector<std::string> paths_;
    std::string printed_;
    bool printer_broken_ = false;
    bool start_waited_ = false;
};

}  // namespace commands_test
