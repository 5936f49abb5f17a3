// Alt+P and Alt+T: the document, or the top line and then each line Down
// brings up, written to the printer (DOS handle 4) as plain lines ended by
// CR LF, whatever line end they had in the file.
#include "console/buffered_file.h"
#include "console/keyboard.h"
#include "viewer/drawing/redraw.h"
#include "viewer/commands/commands.h"
#include "viewer/commands/find.h"
#include "viewer/commands/printing.h"
#include "viewer/core/page_index.h"
#include "viewer/core/screen_frame.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/messages.h"

namespace viewer {

namespace {

constexpr std::uint8_t LINE_END[2] = {13, 10};
// Lines printed between two looks at the keyboard for Escape or Ctrl-C.
constexpr std::uint32_t STOP_POLL_LINES = 1024;

void report_printer_failure(Viewer& viewer) {
    show_message(viewer, PRINTER_FAILED_MESSAGE);
    console::read_key(viewer.machine);
}

void report_printing_stopped(Viewer& viewer) {
    show_message(viewer, PRINTING_STOPPED_MESSAGE);
    console::read_key(viewer.machine);
}

}  // namespace

PrintResult print_line(Viewer& viewer, std::uint64_t& room) {
    // The printer gets the text as it is seen, without its escapes.
    Line line = read_shown_line(viewer);
    if (line.end_of_file || room == 0) {
        return PrintResult::END_OF_FILE;
    }
    // Bytes the file gained since printing began are not printed.
    if (line.length > room) {
        line.length = static_cast<std::uint32_t>(room);
    }
    room = line.consumed < room ? room - line.consumed : 0;
    // An empty line writes nothing before its line end: a write of no bytes
    // means something else to DOS.
    if (line.length > 0) {
        pc::CountResult written = viewer.machine.dos_write(pc::DOS_STANDARD_PRINTER, line.text, line.length);
        if (!written.ok() || written.count != line.length) {
            return PrintResult::WRITE_FAILED;
        }
    }
    viewer.machine.dos_write(pc::DOS_STANDARD_PRINTER, LINE_END, sizeof LINE_END);
    return PrintResult::PRINTED;
}

void print_document_command(Viewer& viewer) {
    // A file that grows while it prints (a log, or the printer's own file)
    // is printed as long as it was when printing began.
    pc::SeekResult end =
        console::seek_file(viewer.machine, viewer.file_slots, viewer.text_handle, pc::DOS_SEEK_FROM_END, 0);
    std::uint64_t room = end.ok() ? end.position : UINT64_MAX;
    rewind_text_file(viewer);
    show_message(viewer, PRINTING_MESSAGE);
    // The terminal shows the screen when the viewer waits for a key; a long
    // document would otherwise print behind the legend, the viewer looking
    // idle until it is done.
    viewer.machine.present();
    PrintResult result = PrintResult::PRINTED;
    bool stopped = false;
    for (std::uint32_t lines = 1; result == PrintResult::PRINTED; ++lines) {
        result = print_line(viewer, room);
        if (lines % STOP_POLL_LINES == 0 && console::stop_key_pressed(viewer.machine)) {
            stopped = true;
            break;
        }
    }
    // A printer that takes nothing more is given up by Escape or Ctrl-C:
    // then the print was stopped, not failed.
    if (result == PrintResult::WRITE_FAILED && console::stop_key_pressed(viewer.machine)) {
        stopped = true;
        result = PrintResult::PRINTED;
    }
    if (result == PrintResult::WRITE_FAILED) {
        report_printer_failure(viewer);
    } else if (stopped) {
        report_printing_stopped(viewer);
    }
    redraw_frame_lines(viewer);
    redraw_page(viewer);
}

void print_top_line_command(Viewer& viewer) {
    viewer.top_line_printing = 2;
    seek_top_line(viewer);
    show_message(viewer, PRINTING_MESSAGE);
    std::uint64_t room = UINT64_MAX;
    if (print_line(viewer, room) == PrintResult::WRITE_FAILED) {
        // Down would only fail again line after line.
        if (console::stop_key_pressed(viewer.machine)) {
            report_printing_stopped(viewer);
        } else {
            report_printer_failure(viewer);
        }
        viewer.top_line_printing = 0;
    }
    redraw_frame_lines(viewer);
}

}  // namespace viewer
