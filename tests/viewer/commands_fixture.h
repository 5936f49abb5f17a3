// A viewer on a model PC of its own, started on a text file made by the test
// as the program starts it (the one viewer harness, step by step) and driven
// by scripted keys, for the commands' tests. The screen is read from the
// machine's video memory; printed bytes are collected.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/linux/linux_pc.h"
#include "pc/key_table.h"
#include "settings/settings_block.h"
#include "support/scripted_keys.h"
#include "viewer/commands/commands.h"
#include "viewer/core/viewer_state.h"
#include "viewer_harness.h"

namespace commands_test {

constexpr std::uint8_t TEXT_ATTR = 0x1E;
constexpr std::uint8_t MESSAGE_ATTR = 0x70;
constexpr std::uint8_t FIND_ATTR = 0x4F;

using viewer_test::numbered_lines;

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
    // Starts the viewer on contents, with a program file that carries these
    // settings and no patterns, as the program starts.
    void start(const std::string& contents, const std::vector<std::string>& extra_arguments = {},
               Options options = {}) {
        run_.config.adapter = options.adapter;
        run_.config.keyboard = pc::KeyboardType::STANDARD_84;
        run_.config.initial_rows = static_cast<std::uint8_t>(options.rows);
        settings::SettingsBlock& block = run_.block;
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
        std::vector<std::string> arguments{
            run_.write_file("text" + std::to_string(++files_) + ".txt", contents).string()};
        arguments.insert(arguments.end(), extra_arguments.begin(), extra_arguments.end());
        printed_.clear();
        run_.start(arguments, [this](host::LinuxPc& machine) {
            machine.set_printer([this](const std::uint8_t* bytes, std::size_t count) {
                if (printer_broken_) {
                    return false;
                }
                printed_.append(reinterpret_cast<const char*>(bytes), count);
                return true;
            });
            if (set_up_machine_) {
                set_up_machine_(machine);
            }
        });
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
    void run() { run_.run_main_loop(); }

    viewer::Viewer& viewer() { return run_.viewer(); }
    pc::PcModel& machine() { return run_.machine(); }
    std::uint32_t top_line() { return viewer().view.top_line; }
    std::string row(int r) { return machine().row_text(r); }
    // The text of screen row r without trailing blanks.
    std::string row_trimmed(int r) {
        std::string text = row(r);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    std::uint8_t attr(int r, int column) { return machine().cell(r, column).attribute; }
    std::string message_line() { return row_trimmed(viewer().rows_per_page + 1); }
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
    bool start_waited() const { return run_.start_waited(); }
    // The key words waiting in the BIOS keyboard buffer, oldest first.
    std::vector<std::uint16_t> queued_keys() {
        std::vector<std::uint16_t> words;
        std::uint16_t head = machine().bios_word(pc::BDA_KEYBOARD_HEAD);
        std::uint16_t tail = machine().bios_word(pc::BDA_KEYBOARD_TAIL);
        while (head != tail && words.size() < 16) {
            words.push_back(machine().bios_word(head));
            head = static_cast<std::uint16_t>(head + 2);
            if (head >= pc::BDA_KEYBOARD_BUFFER_END) {
                head = pc::BDA_KEYBOARD_BUFFER;
            }
        }
        return words;
    }
    void break_printer() { printer_broken_ = true; }
    // The find prompts' history of this user, and the folder it is kept in.
    std::filesystem::path history_file() const { return run_.history_file(); }
    std::filesystem::path state_home() const { return run_.state_home(); }
    // The text file the viewer shows.
    std::string text_path() const {
        return (run_.folder() / ("text" + std::to_string(files_) + ".txt")).string();
    }

  private:
    viewer_test::ViewerRun run_;
    std::string printed_;
    bool printer_broken_ = false;
    int files_ = 0;

  protected:
    pc::ScriptedKeys& keys_ = run_.keys();
    // Sets the machine up further before the viewer starts (the place the
    // command line asks for, say).
    std::function<void(host::LinuxPc&)> set_up_machine_;
};

}  // namespace commands_test
