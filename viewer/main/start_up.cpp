// The viewer's life: start-up in its fixed order, one key per main-loop pass,
// and shutdown.
#include "viewer/drawing/redraw.h"
#include "viewer/main/start_up.h"

#include <array>
#include <vector>

#include "console/command_line.h"
#include "console/keyboard.h"
#include "console/text.h"
#include "console/video.h"
#include "pc/bios_data.h"
#include "pc/host_services.h"
#include "viewer/drawing/colour_commands.h"
#include "viewer/commands/arriving_input.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/pager_keys.h"
#include "viewer/commands/start_place.h"
#include "viewer/commands/index_reading.h"
#include "viewer/main/command_table.h"
#include "viewer/core/page_index.h"
#include "viewer/core/program_file.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/messages.h"

namespace viewer {

namespace {

constexpr unsigned COLOUR_QUESTION_ROW = 14;
constexpr unsigned COLOUR_QUESTION_COLUMN = 19;
constexpr std::uint8_t COLOUR_QUESTION_ATTR = 0x1F;

void set_up_screen(Viewer& viewer) {
    console::select_rows(viewer.machine, viewer.row_state, viewer.settings.standard_video_mode,
                         viewer.settings.text_attr);
    viewer.rows_per_page = viewer.row_state.rows_per_page;
    note_screen_layout(viewer);
}

// Y or N: the hueing state the answer gives. False for any other key.
bool take_colour_answer(settings::SettingsBlock& block, console::KeyCode key) {
    if (key == 'y') {
        block.hue_state = settings::HUE_ON;
        return true;
    }
    if (key == 'n') {
        block.hue_state = settings::HUE_OFF;
        block.colour_change_disabled = 0;
        return true;
    }
    return false;
}

// TINTARY_COLOR=Y or N in the environment answers the question unasked:
// 'y' or 'n', else 0.
console::KeyCode preset_colour_answer(pc::Machine& machine) {
    console::TextSpan value = console::environment_value(machine, machine.psp_segment(), "TINTARY_COLOR");
    const console::KeyCode key = value.length == 1 ? console::lower_key(value.text[0]) : console::KeyCode{0};
    return key == 'y' || key == 'n' ? key : console::KeyCode{0};
}

// Asked on the first run of a viewer made with hue_state 2; the answer is
// saved, so later runs do not ask.
void ask_colour_question(Viewer& viewer) {
    settings::SettingsBlock& block = viewer.settings;
    viewer.settings_changed = 1;
    if (take_colour_answer(block, preset_colour_answer(viewer.machine))) {
        return;
    }
    write_string(viewer, COLOUR_QUESTION_ROW, COLOUR_QUESTION_COLUMN, COLOUR_QUESTION_ATTR, COLOUR_QUESTION);
    for (;;) {
        if (take_colour_answer(block, console::lower_key(console::read_key(viewer.machine)))) {
            return;
        }
        if (viewer.machine.input_ended()) {
            // The terminal is gone: nobody can answer, and every further read
            // gives Escape at once, so asking on would spin for ever. The
            // question stays for the next start; the main loop then quits.
            viewer.settings_changed = 0;
            return;
        }
    }
}

// Keys queued by the keystroke parameter must not answer the message.
void empty_keyboard_buffer(pc::Machine& machine) {
    machine.disable_interrupts();
    machine.set_bios_word(pc::BDA_KEYBOARD_HEAD, pc::BDA_KEYBOARD_BUFFER);
    machine.set_bios_word(pc::BDA_KEYBOARD_TAIL, pc::BDA_KEYBOARD_BUFFER);
    machine.enable_interrupts();
}

// file_name: the file that could not be opened, null when none was tried.
void fail_start_up(Viewer& viewer, const char* message, const char* file_name = nullptr) {
    pc::report_start_failure(viewer.machine, message, file_name);
    redraw_frame_lines(viewer);
    empty_keyboard_buffer(viewer.machine);
    show_message(viewer, message);
    console::read_key(viewer.machine);
    viewer.run_state = RUN_QUIT;
}

// The file named on the command line, else default_file_name; false when
// there is neither, or when the name is too long to be opened. The title shows the name in capitals, but it
// is opened as given: on Linux notes.txt and NOTES.TXT may be two files, and the case-folding file layer
// still finds readme.txt for README.TXT.
bool take_file_name(Viewer& viewer, std::array<std::uint8_t, FILE_NAME_SIZE>& given) {
    console::TextSpan argument = console::get_argument(viewer.machine, 0, viewer.machine.psp_segment());
    const std::uint8_t* name = argument.text;
    std::uint32_t length = argument.text != nullptr ? argument.length : 0;
    if (length == 0) {
        std::span<const std::uint8_t> fallback = settings::default_file_name_text(viewer.settings);
        if (fallback.empty()) {
            return false;
        }
        name = fallback.data();
        length = static_cast<std::uint32_t>(fallback.size());
    }
    if (length > FILE_NAME_SIZE - 1) {
        return false;  // longer than any path the system can open: never cut to another name
    }
    console::copy_text(name, given.data(), length);
    console::copy_text(name, viewer.file_name.data(), length);
    console::upper_case_text(viewer.file_name.data());
    return true;
}

void shut_down(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    console::close_buffered(machine, viewer.file_slots, viewer.text_handle);
    viewer.text_handle = 0;
    if (viewer.settings_changed == 1) {
        save_settings(viewer);
    }
    console::restore_screen_at_exit(machine, viewer.row_state);
    if (viewer.work_segment != 0) {
        machine.dos_free(viewer.work_segment);
        viewer.work_segment = 0;
    }
    machine.dos_exit(0);
}

// Without its data image the viewer has no colours or patterns: it says so
// in the colours of a plain viewer and ends.
void report_missing_data_image(Viewer& viewer) {
    viewer.settings = settings::template_settings();
    viewer.settings.standard_video_mode = 0;
    set_up_screen(viewer);
    fail_start_up(viewer, MESSAGE_NO_DATA_IMAGE);
    console::restore_screen_at_exit(viewer.machine, viewer.row_state);
    viewer.machine.dos_exit(0);
}

}  // namespace

void initialise_viewer(Viewer& viewer) {
    pc::Machine& machine = viewer.machine;
    set_up_screen(viewer);
    if (viewer.settings.hue_state == settings::HUE_ASK) {
        ask_colour_question(viewer);
        set_up_screen(viewer);
    }
    pc::MemoryResult work = machine.dos_allocate(WORK_SEGMENT_PARAGRAPHS);
    if (!work.ok()) {
        fail_start_up(viewer, MESSAGE_NO_MEMORY);
        return;
    }
    viewer.work_segment = work.segment;
    std::array<std::uint8_t, FILE_NAME_SIZE> given_name{};
    if (!take_file_name(viewer, given_name)) {
        fail_start_up(viewer, MESSAGE_NO_FILE);
        return;
    }
    console::OpenResult opened = console::open_buffered(
        machine, viewer.file_slots, reinterpret_cast<const char*>(given_name.data()), pc::DOS_ACCESS_READ);
    if (!opened.ok) {
        fail_start_up(viewer, MESSAGE_NO_FILE, reinterpret_cast<const char*>(given_name.data()));
        return;
    }
    viewer.text_handle = opened.handle;
    if (viewer.run_state == RUN_BAD_KEYS) {
        show_message(viewer, MESSAGE_BAD_KEYS);
        console::read_key(machine);
        viewer.run_state = RUN_GO;
    }
    init_title_line(viewer);
    // Only what the first screen shows is read now; the rest of the file is
    // indexed between keys.
    start_page_index(viewer);
    read_on_first_screen(viewer);
    pc::choose_text_encoding(machine, viewer.text_handle);
    viewer.text_utf8 = pc::text_is_utf8(machine);
    viewer.text_escapes = pc::text_has_escapes(machine);
    redraw_page(viewer);
}

void dispatch_key(Viewer& viewer, unsigned key_code) {
    if (key_code >= console::KEY_F1 && key_code <= console::KEY_F6) {
        step_colour(viewer, static_cast<std::uint16_t>(key_code));
    } else if (take_pager_key(viewer, key_code)) {
        // g, G, % and the numbers typed before them, as they were typed.
    } else {
        CommandHandler handler =
            find_command_handler(console::lower_key(static_cast<console::KeyCode>(key_code)));
        if (handler != nullptr) {
            handler(viewer);
        }
    }
    // Top-line printing lasts only while Down follows Down.
    viewer.top_line_printing = static_cast<std::uint8_t>(viewer.top_line_printing >> 1);
}

void main_loop(Viewer& viewer) {
    while (viewer.run_state != RUN_QUIT) {
        // A terminal that changed size, while a key was awaited or a command
        // ran, is followed before anything else is drawn.
        if (screen_size_changed(viewer)) {
            follow_screen_size(viewer);
        }
        // The index reaches past the screen, so Down knows its next line.
        index_lines(viewer, viewer.view.top_line + viewer.rows_per_page + 1);
        update_title(viewer);
        follow_arriving_input(viewer);
        index_between_keys(viewer);
        console::KeyCode key = console::read_command_key(viewer.machine);
        if (key != console::KEY_SCREEN_CHANGED) {
            dispatch_key(viewer, key);
            // Type-ahead: only what a slow command let pile up is dropped.
            console::discard_late_keys(viewer.machine);
        }
    }
}

bool start_viewer(Viewer& viewer, std::vector<std::uint8_t>& image) {
    pc::Machine& machine = viewer.machine;
    init_key_legend(viewer);
    init_title_line(viewer);
    if (!load_data_image(viewer, image)) {
        report_missing_data_image(viewer);
        return false;
    }
    machine.dos_resize(machine.psp_segment(), viewer.settings.keep_paragraphs);
    // The keystroke parameter waits out a colour question, but not one the
    // environment answers: then nothing is asked and the keys run at once.
    if (viewer.settings.hue_state != settings::HUE_ASK || preset_colour_answer(machine) != 0) {
        queue_keystrokes(viewer);
    }
    initialise_viewer(viewer);
    viewer.commands.find_text[0] = 0;
    if (viewer.settings.hue_state == settings::HUE_OFF) {
        set_hue_indicator(viewer, HUES_OFF_INDICATOR);
    }
    redraw_frame_lines(viewer);
    if (viewer.run_state != RUN_QUIT) {
        go_to_start_place(viewer);
    }
    return true;
}

int run_viewer(pc::Machine& machine) {
    Viewer viewer(machine);
    std::vector<std::uint8_t> image;
    if (start_viewer(viewer, image)) {
        main_loop(viewer);
        shut_down(viewer);
    }
    return 0;
}

}  // namespace viewer
