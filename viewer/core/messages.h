// Every text the viewer shows, byte for byte, but the help page (which is a
// page of its own, help_page.cpp) and the title (title_layout.h). Messages
// are written on the message line from its first column; a prompt's label is
// followed by the text being edited.
#pragma once

namespace viewer {

// Start-up.
inline constexpr char MESSAGE_NO_FILE[] = " File not found, or could not be opened!  Hit any key to exit...";
inline constexpr char MESSAGE_NO_MEMORY[] = "Insufficient Memory!";
inline constexpr char MESSAGE_BAD_KEYS[] = " Invalid Key-Strokes Parameter Supplied...";
// This system's own text, worded like the one above: the program file has
// lost its data image.
inline constexpr char MESSAGE_NO_DATA_IMAGE[] =
    " The viewer's settings can not be read from its program file!  Hit any key to exit...";
inline constexpr char COLOUR_QUESTION[] = " Do you have a color monitor? Y or N ... ";

// The key legend of the message line: the head, the hue indicator, ")", a
// blank, the two bookmark characters, then the tail.
inline constexpr char LEGEND_HEAD[] = " <\x18\x19\x1a\x1b Page\x18\x19 Home End F(ind) N(ext) P(rev) H(ues";
inline constexpr char LEGEND_TAIL[] = "B(ookmark) Q(uit) ?=Help";

// Commands.
inline constexpr char FIND_LABEL[] = " Text to Find (from top of file): ";
inline constexpr char NOT_FOUND_MESSAGE[] = " Text Not Found!";
// This system's own texts: the search from here, by text or pattern, and
// what it says of a pattern it cannot take.
inline constexpr char FIND_HERE_LABEL[] = " Find from Here: ";
inline constexpr char PATTERNS_NOT_AVAILABLE_MESSAGE[] = " Patterns Are Not Available Here: Texts Only!";
inline constexpr char PATTERN_PAREN_MESSAGE[] = " Pattern Not Understood: a ( or ) Without Its Partner!";
inline constexpr char PATTERN_BRACKET_MESSAGE[] = " Pattern Not Understood: a [ Without Its ]!";
inline constexpr char PATTERN_ESCAPE_MESSAGE[] = " Pattern Not Understood: a \\ Escape That Means Nothing!";
inline constexpr char PATTERN_REPEAT_MESSAGE[] =
    " Pattern Not Understood: a Repeat Without Anything to Repeat!";
inline constexpr char PATTERN_CLASS_MESSAGE[] =
    " Pattern Not Understood: a Class or Range That Means Nothing!";
inline constexpr char PATTERN_TEXT_MESSAGE[] = " Pattern Not Understood: Bytes That Are No UTF-8 Character!";
inline constexpr char PATTERN_TOO_COMPLEX_MESSAGE[] = " Pattern Too Complex!";
inline constexpr char PATTERN_NOT_UNDERSTOOD_MESSAGE[] = " Pattern Not Understood!";
inline constexpr char TAB_SIZE_LABEL[] = " Tab size:   ";
inline constexpr char PRINTING_MESSAGE[] = " Printing...";
// This system's own text: the printer (or the file standing for it) could
// not be written.
inline constexpr char PRINTER_FAILED_MESSAGE[] = " Printer could not be written!";
// This system's own texts: Escape or Ctrl-C stopped a long find or print.
inline constexpr char FIND_STOPPED_MESSAGE[] = " Find Stopped!";
inline constexpr char PRINTING_STOPPED_MESSAGE[] = " Printing Stopped!";
// This system's own texts: a compressed file ended badly; what decoded
// before is shown.
inline constexpr char DAMAGED_INPUT_MESSAGE[] =
    " The compressed data is damaged here: the text ends before it.";
inline constexpr char CUT_SHORT_INPUT_MESSAGE[] =
    " The compressed file ends too soon: the text ends where it does.";
// This system's own text: Ctrl+F follows the end of a growing file.
inline constexpr char FOLLOWING_MESSAGE[] = " Following the end of the file...";
// This system's own text, worded like the one for arriving input: End reads
// a file not yet indexed to its end.
inline constexpr char READING_FILE_MESSAGE[] = " Reading the file... (any key stops)";

}  // namespace viewer
