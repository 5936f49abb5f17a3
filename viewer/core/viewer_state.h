// The viewer's run-time state: one record that every command works on.
//
// The original kept these as single variables of its data segment; here they
// are one struct handed to every operation, so a test can run a viewer on a
// pc::Machine of its own. Counters that a large file can overflow (lines,
// pages) are 64 bits on Linux (view_position.h), columns 32 bits and file
// offsets 64 bits, so no file the host can hold makes them wrap; the
// SettingsBlock keeps its exact widths.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/buffered_file.h"
#include "console/video.h"
#include "pc/machine.h"
#include "settings/pattern_record.h"
#include "settings/settings_block.h"
#include "viewer/matching/line_matcher.h"
#include "viewer/core/commands_state.h"
#include "viewer/core/title_layout.h"
#include "viewer/core/page_entries.h"
#include "viewer/core/page_scanner.h"
#include "viewer/core/view_position.h"
#include "viewer/core/visible_line.h"

namespace viewer {

// RunState: what the main loop does after the current pass.
enum RunState : std::uint8_t {
    RUN_GO = 0,           // keep running
    RUN_QUIT = 1,         // leave the main loop
    RUN_BAD_KEYS = 2,     // the keystroke parameter was invalid
    RUN_KEYS_QUEUED = 3,  // keystrokes of the parameter wait in the keyboard buffer
};

// The PC's 80 columns (pc/bios_data.h), which the title and legend keep.
using pc::SCREEN_COLUMNS;
constexpr unsigned LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr unsigned STANDARD_ROWS_PER_PAGE = 23;
constexpr unsigned COLUMN_STEP = 10;                 // Left and Right move this far
constexpr unsigned WORK_SEGMENT_PARAGRAPHS = 0x200;  // 8,192 bytes

constexpr unsigned FILE_NAME_SIZE = 4096;  // bytes for the name, zero included

// The key legend of the message line is 78 characters; the two indicators
// live inside it at these columns.
constexpr unsigned KEY_LEGEND_LENGTH = 78;
constexpr unsigned HUE_INDICATOR_COLUMN = 49;
constexpr unsigned BOOKMARK_INDICATOR_COLUMN = 52;
constexpr std::uint8_t HUES_ON_INDICATOR = 0x13;
constexpr std::uint8_t HUES_OFF_INDICATOR = '!';

// State of the text writer (text_writer.h); the screen column it ends at is
// its result, not kept.
struct TextWriter {
    std::uint32_t logical_column = 0;  // display column within the line, tabs expanded
    // One past the last screen column written: the screen's width for row
    // text, 80 for frame text, which keeps its layout on a wider screen.
    unsigned right_edge = SCREEN_COLUMNS;
    bool has_graphics_attr = false;  // graphic characters take graphics_attr while set
    std::uint8_t graphics_attr = 0;
};

struct Viewer {
    explicit Viewer(pc::Machine& machine_) : machine(machine_) {}
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    pc::Machine& machine;
    // The SettingsBlock of the data image, decoded; the save on exit writes
    // its saved span back into the program file.
    settings::SettingsBlock settings;
    // The pattern list behind the block's fixed part (bytes in the loaded
    // data image), as the matcher reads it.
    settings::PatternList patterns;
    // The same list checked and decoded for the line matcher, made once
    // with the list (set_patterns).
    PreparedPatterns prepared_patterns;
    // The FileSlot table of the buffered reader: in the loaded data image,
    // found through the file slot reference; a table of the Viewer's own
    // until one is loaded.
    std::array<std::uint8_t, console::FILE_SLOT_TABLE_SIZE> own_file_slots{};
    console::FileSlots file_slots{own_file_slots.data()};
    // Screen rows: extra rows of the mode in use, and whether the first set-up
    // (which honours standard_video_mode) has run.
    console::RowState row_state;

    RunState run_state = RUN_GO;
    std::uint8_t settings_changed = 0;
    std::uint8_t top_line_printing = 0;
    std::uint16_t work_segment = 0;
    std::uint16_t text_handle = 0;

    ViewPosition view;
    // Lines and pages indexed so far: the file's, once the index is complete.
    LineNumber total_lines = 0;
    PageNumber last_page = 0;
    unsigned rows_per_page = STANDARD_ROWS_PER_PAGE;
    // The screen's rows and columns when the page index was last built for
    // it; a terminal that changes size makes them differ.
    unsigned laid_out_rows = 0;
    unsigned laid_out_columns = 0;
    // Where the pages begin: page 0 at offset 0, every page after it found
    // through the sparse entries (page_entries.h, page_index.h).
    PageEntries page_index;
    // How much of the file the index covers: the bytes scanned, its length
    // once the index is complete.
    std::uint64_t indexed_length = 0;
    // The scan that goes on building the index while it is not complete.
    IndexScan index_scan;
    // The text file may still be arriving (standard input or a FIFO, kept by
    // the host as it comes): false once its source has ended, at once for a
    // file on disk.
    bool input_arriving = true;
    // The screen shows the text as UTF-8 (pc/host_services.h): the graphics
    // attribute then leaves letters and other text characters alone.
    bool text_utf8 = false;
    // The text's escape sequences and overstrike are shown as the looks they
    // ask for (visible_line.h), not as glyphs; visible_line holds the line
    // last read so.
    bool text_escapes = false;
    VisibleLine visible_line;

    TextWriter writer;

    // The name of the open file in capitals, zero-ended.
    std::array<std::uint8_t, FILE_NAME_SIZE> file_name{};
    // The title as shown, 80 characters and a zero byte: made from the
    // numbers and file_name (screen_frame.cpp). A line number wider than its
    // six columns pushes the rest of the title to the right.
    std::array<std::uint8_t, SCREEN_COLUMNS + 1> title_line{};
    bool title_numbers_shown = false;                  // false until the first update_title
    unsigned title_number_width = TITLE_NUMBER_WIDTH;  // of the number last shown
    std::array<std::uint8_t, KEY_LEGEND_LENGTH + 1> key_legend{};

    // Find, bookmarks, tabs and the other commands' state.
    CommandsState commands;

    // Takes the pattern list and prepares it for the line matcher.
    void set_patterns(const settings::PatternList& list) {
        patterns = list;
        prepare_patterns(patterns, prepared_patterns);
    }

    std::uint8_t message_row() const { return static_cast<std::uint8_t>(rows_per_page + 1); }
};

}  // namespace viewer
