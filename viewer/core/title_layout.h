// The title line's layout, the one description that the title's making, its
// partial rewrite and the tests use:
//
//   " Tintaray " diamond " "  number (6, right-aligned)  " " diamond
//   percentage (4, right-aligned)  "% " diamond " "  file name from column 28
//
// A line number wider than its six columns pushes everything behind it to
// the right; the name may be a long Linux path, and only what fits in 80
// columns is shown.
#pragma once

#include <cstddef>

namespace viewer {

inline constexpr char TITLE_HEAD[] = " Tintaray \x04 ";
inline constexpr char TITLE_MIDDLE[] = " \x04";
inline constexpr char TITLE_TAIL[] = "% \x04 ";
inline constexpr char TITLE_BLANK_NUMBER[] = "      ";  // before the first update

inline constexpr unsigned TITLE_NUMBER_COLUMN = sizeof(TITLE_HEAD) - 1;
inline constexpr unsigned TITLE_NUMBER_WIDTH = sizeof(TITLE_BLANK_NUMBER) - 1;
inline constexpr unsigned TITLE_PERCENT_COLUMN =
    TITLE_NUMBER_COLUMN + TITLE_NUMBER_WIDTH + sizeof(TITLE_MIDDLE) - 1;
inline constexpr unsigned TITLE_PERCENT_WIDTH = 4;
inline constexpr unsigned TITLE_FILE_NAME_COLUMN =
    TITLE_PERCENT_COLUMN + TITLE_PERCENT_WIDTH + sizeof(TITLE_TAIL) - 1;

static_assert(TITLE_NUMBER_COLUMN == 12 && TITLE_PERCENT_COLUMN == 20 && TITLE_FILE_NAME_COLUMN == 28);

}  // namespace viewer
