#pragma once

// Every text the customizer writes, byte for byte. Error messages carry their
// leading bell (07h) as part of the text; the flow writes each one after an
// empty line and ends it with CR LF.

namespace customizer {

// Console lines of the flow.
inline constexpr char TITLE_TEXT[] = "Tintaray Customization Program version 2.0";
inline constexpr char USAGE_TEXT[] =
    "\a\r\nProper Usage is:  TINTKIT <Customization File> <Tintaray Skeleton> <New Tintaray>";
inline constexpr char OPEN_FAILED_TEXT[] = "\a\r\nUnable to find or open the above file!";
// This system's own text, worded like the one above: the output named is the
// customization file or the skeleton itself.
inline constexpr char OUTPUT_IS_INPUT_TEXT[] =
    "\a\r\nOutput Tintaray file can not be the Customization File or the Input Copy!";
inline constexpr char CONTINUE_QUESTION[] = "\r\nContinue with Customization?  Y or N ...";
inline constexpr char OVERWRITE_QUESTION[] = "\aOutput file already exists. Overwrite it?  Y or N ...";
inline constexpr char COMPLETE_TEXT[] = "Customization Complete - New Tintaray file has been created!";

// The argument lines: a space, the triangle 10h and a space come before each.
inline constexpr char ARGUMENT_LEAD[] = " \x10 ";
inline constexpr char CUSTOMIZATION_FILE_LABEL[] = "Customization Text File: ";
inline constexpr char SKELETON_LABEL[] = "Input  Copy of Tintaray: ";
inline constexpr char NEW_VIEWER_LABEL[] = "Output Copy of Tintaray: ";

// The line reader and the integer parsers.
inline constexpr char TOO_LONG_LINE[] = "\aLast line read exceeds maximum allowable length for that line!";
inline constexpr char INTEGER_MISSING[] = "\aExpected Integer missing from above line!";

// The settings lines.
inline constexpr char HUE_RANGE[] = "\aValid values for initial hueing state are 0,1 or 2!";
inline constexpr char DEFAULT_COLOURS_ERROR[] = "\aError processing 'default colors' line!";
inline constexpr char COLOUR_CHANGING_ERROR[] = "\aError processing 'color changing enabled/disabled' line";
inline constexpr char VIDEO_MODE_MISSING[] = "\a'Auto-Detect-Video-Mode' Line is missing!";
inline constexpr char FIND_ROWS_RANGE[] = "\aValues for 'find line' rows must be in range 1-20!";
inline constexpr char TAB_SIZE_RANGE[] = "\aInitial tab size value must be in the range 0-30!";
inline constexpr char START_COLUMN_RANGE[] = "\aStart Column must be either 1 or 2!";
// A file that ends before its default file name line: this system's own text,
// worded like the video mode line's.
inline constexpr char DEFAULT_FILE_MISSING[] = "\a'Default File Name' Line is missing!";

// The pattern section, in the order in which a line meets them.
inline constexpr char PATTERN_COUNT_RANGE[] = "\aNumber of string patterrns must be in the range 0-30!";
inline constexpr char PATTERNS_MISSING[] =
    "\aNumber of strings found was less than that specified on line #S !";
inline constexpr char PATTERN_INTEGERS[] =
    "\aString pattern did not start with 4 integers in the proper range!";
inline constexpr char PATTERN_COLOUR[] = "\aError processing color set in string pattern!";
inline constexpr char PATTERN_FLAGS[] = "\aThere must be exactly 8 flags & each must be either Y or N.";
inline constexpr char PATTERN_ORDER[] =
    "\aALL Patterns changing color of entire line must precede others that do not!";
inline constexpr char PATTERN_INVALID_CHAR[] =
    "\aInvalid character found outside of quotes in string pattern!";
inline constexpr char PATTERN_COUNT_VALUE[] =
    "\aInteger values in string pattern after D,L,A,G,S,C must be in range 1-239!";
inline constexpr char PATTERN_TOO_LONG[] = "\aString pattern is too long!";
inline constexpr char PATTERN_EMPTY[] = "\aYour string pattern must search for at least 1 character!";
inline constexpr char PATTERN_QUOTES[] = "\aQuotes in string pattern are not balanced!";
// Codes F0h to FFh are class codes in a compiled pattern, so a quoted
// character of such a code has no literal form and is refused.
inline constexpr char PATTERN_HIGH_CHAR[] =
    "\aQuoted characters of codes F0h-FFh can not be searched for in string pattern!";

// Building and writing the new viewer.
inline constexpr char SKELETON_NOT_UNDERSTOOD[] =
    "\aInput Tintaray file can not be understood by this customization program!";
inline constexpr char NO_MEMORY[] = "\aInsufficient memory to do conversion!";
inline constexpr char READ_ERROR[] = "\aFile i/o error trying to read one of the files";
inline constexpr char NOT_A_SKELETON[] = "\aSecond file name supplied was not a Tintaray Skeleton File!";
inline constexpr char OUTPUT_FAILED[] = "\aOutput Tintaray file could not be created/written to!";

}  // namespace customizer
