/*
 * Reads the settings at the head of a customization file into state.settings, then hands over to
 * the pattern section. read_customization runs the steps from one table; each sets its echo label,
 * has the shared reader fetch a line, checks it and stores the result. A step takes whatever line
 * comes next, so the steps depend on running in file order. Fields are written as soon as they are
 * known, so a failure leaves those of earlier steps filled in.
 */
#include "customizer/setting_lines.h"

#include "customizer/colour_pairs.h"
#include "customizer/messages.h"
#include "customizer/pattern_section.h"
#include "customizer/value_parsers.h"

namespace customizer {

namespace {

constexpr std::uint16_t MAX_HUE_STATE = 2;
constexpr std::uint16_t MAX_FIND_ROW = 20;
constexpr std::uint16_t MAX_TAB_SIZE = 30;
constexpr std::uint16_t MAX_START_COLUMN = 2;

// One find row, 1 to 20 in the file, kept 0-based.
StepResult take_find_row(const BoundedInteger& row, std::uint16_t& field) {
    if (!row.result.ok)
        return row.result;
    // Zero passes the reader's upper limit but has no 0-based row; without this test it would be
    // stored as 65535.
    if (row.value == 0)
        return StepResult::failure(FIND_ROWS_RANGE);
    field = static_cast<std::uint16_t>(row.value - 1);
    return StepResult::success();
}

// A line holding one number up to max, stored whole in a byte field.
StepResult read_byte_setting(CustomizationState& state, const char* label, std::uint16_t max,
                             const char* range_message, std::uint8_t& field) {
    state.reader.set_echo_label(label);
    const BoundedInteger number = state.reader.read_bounded_integer(max, range_message);
    if (!number.result.ok)
        return number.result;
    // The narrowing loses nothing as long as max is at most 255; the callers pass 2 and 30.
    field = static_cast<std::uint8_t>(number.value);
    return StepResult::success();
}

}  // namespace

StepResult hueing_state_line(CustomizationState& state) {
    return read_byte_setting(state, "HU", MAX_HUE_STATE, HUE_RANGE, state.settings.hue_state);
}

StepResult default_colours_line(CustomizationState& state) {
    state.reader.set_echo_label("DC");
    // The reader's own message is dropped, so a missing line and a malformed one give the same
    // error.
    if (!state.reader.read_setting_line().ok)
        return StepResult::failure(DEFAULT_COLOURS_ERROR);
    const ColourPairs pairs = read_colour_pairs(state.reader.line(), 0, 3);
    if (!pairs.ok)
        return StepResult::failure(DEFAULT_COLOURS_ERROR);
    settings::SettingsBlock& s = state.settings;
    // Each pair goes into the current, the default and the alternate attribute alike, so all three
    // start out equal.
    s.text_attr = s.default_text_attr = s.alt_text_attr = pairs.attributes[0];
    s.message_attr = s.default_message_attr = s.alt_message_attr = pairs.attributes[1];
    s.find_attr = s.default_find_attr = s.alt_find_attr = pairs.attributes[2];
    return StepResult::success();
}

StepResult colour_changing_line(CustomizationState& state) {
    state.reader.set_echo_label("CC");
    if (!state.reader.read_setting_line().ok)
        return StepResult::failure(COLOUR_CHANGING_ERROR);
    const std::uint8_t first = upper_case_char(state.reader.line().at(0));
    // Only the first letter counts, in either case. E is accepted but writes nothing, so the field
    // keeps the value it already had.
    if (first == 'D') {
        state.settings.colour_change_disabled = 1;
    } else if (first != 'E') {
        return StepResult::failure(COLOUR_CHANGING_ERROR);
    }
    return StepResult::success();
}

StepResult video_mode_line(CustomizationState& state) {
    state.reader.set_echo_label("#R");
    if (!state.reader.read_setting_line().ok)
        return StepResult::failure(VIDEO_MODE_MISSING);
    // Any first character other than A selects the standard mode; no letter is refused here.
    if (upper_case_char(state.reader.line().at(0)) != 'A')
        state.settings.standard_video_mode = 1;
    return StepResult::success();
}

StepResult find_rows_line(CustomizationState& state) {
    state.reader.set_echo_label("FL");
    const BoundedInteger find = state.reader.read_bounded_integer(MAX_FIND_ROW, FIND_ROWS_RANGE);
    // The first number has to be checked before find.next is used, because a failed reading leaves
    // next at 0.
    const StepResult first = take_find_row(find, state.settings.find_row);
    if (!first.ok)
        return first;
    // Both rows stand on one line, parted by a single character: 12,5 is stored as 11 and 4.
    const BoundedInteger find_line =
        parse_bounded_integer(state.reader.line(), find.next, MAX_FIND_ROW, FIND_ROWS_RANGE);
    return take_find_row(find_line, state.settings.find_line_row);
}

StepResult tab_size_line(CustomizationState& state) {
    return read_byte_setting(state, "TS", MAX_TAB_SIZE, TAB_SIZE_RANGE, state.settings.tab_size);
}

StepResult start_column_line(CustomizationState& state) {
    state.reader.set_echo_label("SC");
    const BoundedInteger column = state.reader.read_bounded_integer(MAX_START_COLUMN, START_COLUMN_RANGE);
    if (!column.result.ok)
        return column.result;
    // Column 1 is the first screen column; 0 is taken as 1.
    state.settings.start_column = static_cast<std::uint8_t>(column.value == 0 ? 0 : column.value - 1);
    return StepResult::success();
}

StepResult default_file_line(CustomizationState& state) {
    state.reader.set_echo_label("DF");
    // Has to come before the read: the copy below runs to the line's length without a bounds check
    // of its own and relies on this limit.
    state.reader.set_line_limit(settings::DEFAULT_FILE_NAME_SIZE);
    const StepResult read = state.reader.read_setting_line();
    // A message from the reader is passed on; a failure without one, such as end of file, is
    // reported as a missing file name.
    if (!read.ok)
        return StepResult::failure(read.message != nullptr ? read.message : DEFAULT_FILE_MISSING);
    const LineText& line = state.reader.line();
    // Clears the whole field first, so that a shorter name leaves nothing of an earlier one behind
    // it.
    state.settings.default_file_name.fill(0);
    for (std::size_t i = 0; i < line.length(); ++i)
        state.settings.default_file_name[i] = line.at(i);
    return StepResult::success();
}

StepResult read_customization(CustomizationState& state) {
    using LineStep = StepResult (*)(CustomizationState&);
    // The order of the entries is the order of lines in the file; moving one makes its step read
    // another setting's line.
    static constexpr LineStep STEPS[] = {
        hueing_state_line, default_colours_line, colour_changing_line, video_mode_line,  find_rows_line,
        tab_size_line,     start_column_line,    default_file_line,    compile_patterns,
    };
    for (const LineStep step : STEPS) {
        const StepResult result = step(state);
        if (!result.ok)
            return result;
    }
    return StepResult::success();
}

}  // namespace customizer
