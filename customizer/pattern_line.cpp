/*
 * Compiles one text line into the bytes of one pattern record. compile_pattern_line goes through
 * the line from left to right, each part starting where the one before it ended: window integers,
 * a colour pair, eight flags, then the search text, whose bytes gather in a CodeWriter. The first
 * failure ends the work with its message and leaves length at 0. PatternCompilerState outlasts the
 * call, so the lines of a run have to be compiled in file order with the same state.
 */
#include "customizer/pattern_line.h"

#include "customizer/colour_pairs.h"
#include "customizer/messages.h"
#include "customizer/value_parsers.h"

namespace customizer {

namespace {

constexpr std::uint16_t MAX_WINDOW_VALUE = 255;
constexpr std::uint16_t MAX_CODE_VALUE = 239;

// The codes being written, with room for the byte that may pass the limit
// before it is noticed.
struct CodeWriter {
    // Two spare bytes, because a class code and its count are both put before the length is
    // checked: from a full MAX_CODE_BYTES, count can reach MAX_CODE_BYTES + 2.
    std::array<std::uint8_t, settings::MAX_CODE_BYTES + 2> codes{};
    std::size_t count = 0;

    void put(std::uint8_t code) {
        if (count < codes.size())
            codes[count++] = code;
    }
    bool too_long() const { return count > settings::MAX_CODE_BYTES; }
};

// The four integers: first_lines, first_column + 1, window_width and
// min_remaining, each ended by one separator.
StepResult read_window(const LineText& line, std::size_t& position, settings::PatternRecord& record) {
    std::uint8_t* const fields[4] = {&record.first_lines, &record.first_column, &record.window_width,
                                     &record.min_remaining};
    for (int i = 0; i < 4; ++i) {
        // read_integer would accept blanks and a sign, so a digit is demanded first; two blanks
        // between numbers therefore fail.
        if (!is_digit_char(line.at(position)))
            return StepResult::failure(PATTERN_INTEGERS);
        const IntegerReading reading = read_integer(line, position);
        // A zero column would wrap to 255 once 1 is taken off. The text 1,5,80,3 is kept as 1, 4,
        // 80 and 3.
        const bool must_not_be_zero = i == 1 || i == 3;
        if (reading.overflow || reading.value > MAX_WINDOW_VALUE ||
            (must_not_be_zero && reading.value == 0)) {
            return StepResult::failure(PATTERN_INTEGERS);
        }
        // The column is written 1-based and kept 0-based.
        *fields[i] = static_cast<std::uint8_t>(i == 1 ? reading.value - 1 : reading.value);
        position = reading.next;
    }
    return StepResult::success();
}

// Takes eight letters, Y or N in either case, with nothing between them; YNYNNNNN sets
// PF_SKIP_BLANKS and PF_WHOLE_LINE. The position moves only on success, to the separator behind
// the last letter.
StepResult read_flags(const LineText& line, std::size_t& position, std::uint8_t& flags) {
    flags = 0;
    for (std::size_t i = 0; i < FLAG_BITS.size(); ++i) {
        const std::uint8_t letter = upper_case_char(line.at(position + i));
        if (letter == 'Y') {
            flags |= FLAG_BITS[i];
        } else if (letter != 'N') {
            return StepResult::failure(PATTERN_FLAGS);
        }
    }
    position += FLAG_BITS.size();
    return StepResult::success();
}

// The number after a code letter, which must lie from 1 to 239; reading goes
// on with the character that ended it.
StepResult read_code_value(const LineText& line, std::size_t& position, CodeWriter& writer) {
    const IntegerReading reading = read_integer(line, position + 1);
    // A negative number arrives as a large 16-bit value, -5 as 65531, and missing digits arrive as
    // 0, so both fail this range.
    if (reading.overflow || reading.value < 1 || reading.value > MAX_CODE_VALUE) {
        return StepResult::failure(PATTERN_COUNT_VALUE);
    }
    writer.put(static_cast<std::uint8_t>(reading.value));
    // Uses stop, not next, because the ending character already belongs to the following element:
    // S3D2 goes on at D and gives CODE_ANY, 3, CODE_DIGITS, 2.
    position = reading.stop;
    return writer.too_long() ? StepResult::failure(PATTERN_TOO_LONG) : StepResult::success();
}

// One character outside quotes: a code letter and its number.
StepResult compile_code_letter(const LineText& line, std::size_t& position, CodeWriter& writer) {
    const std::uint8_t letter = upper_case_char(line.at(position));
    if (letter == 'C')
        return read_code_value(line, position, writer);
    const int class_index = char_position(letter, CLASS_LETTERS);
    if (class_index < 0)
        return StepResult::failure(PATTERN_INVALID_CHAR);
    // The length needs no check here, since read_code_value checks it after adding the count.
    writer.put(CLASS_CODES[static_cast<std::size_t>(class_index)]);
    return read_code_value(line, position, writer);
}

// Stores quoted characters as they stand and compiles code letters outside quotes until a zero
// byte ends the line; "ab"S2 gives a, b, CODE_ANY, 2. Inside a run the other kind of quote is
// plain text.
StepResult compile_search_text(const LineText& line, std::size_t position, CodeWriter& writer) {
    std::uint8_t quote = 0;  // the quote that opened the current run, 0 outside
    for (std::uint8_t c = line.at(position); c != 0; c = line.at(position)) {
        const bool is_quote = c == '"' || c == '\'';
        if (quote == 0 && is_quote) {
            quote = c;
            ++position;
        } else if (quote != 0 && c == quote) {
            quote = 0;
            ++position;
        } else if (quote != 0) {
            // Once stored, such a character could not be told from a real class code.
            if (settings::is_class_code(c))
                return StepResult::failure(PATTERN_HIGH_CHAR);
            writer.put(c);
            if (writer.too_long())
                return StepResult::failure(PATTERN_TOO_LONG);
            ++position;
        } else {
            const StepResult letter = compile_code_letter(line, position, writer);
            if (!letter.ok)
                return letter;
        }
    }
    // Tested before the open quote, so a text of one lone quote mark reports PATTERN_EMPTY.
    if (writer.count == 0)
        return StepResult::failure(PATTERN_EMPTY);
    if (quote != 0)
        return StepResult::failure(PATTERN_QUOTES);
    return StepResult::success();
}

}  // namespace

CompiledPattern compile_pattern_line(const LineText& line, PatternCompilerState& state) {
    CompiledPattern compiled;
    settings::PatternRecord record;
    std::size_t position = 0;
    compiled.result = read_window(line, position, record);
    if (!compiled.result.ok)
        return compiled;

    const ColourPairs colour = read_colour_pairs(line, position, 1);
    if (!colour.ok) {
        compiled.result = StepResult::failure(PATTERN_COLOUR);
        return compiled;
    }
    record.colour = colour.attributes[0];
    // The separator after an element is one character of any kind.
    position = step_over(colour.next);

    compiled.result = read_flags(line, position, record.flags);
    if (!compiled.result.ok)
        return compiled;
    const bool whole_line = (record.flags & settings::PF_WHOLE_LINE) != 0;
    // Whole-line patterns must all come before the first partial one.
    if (whole_line && state.partial_seen) {
        compiled.result = StepResult::failure(PATTERN_ORDER);
        return compiled;
    }
    if (!whole_line)
        state.partial_seen = true;
    position = step_over(position);

    CodeWriter writer;
    compiled.result = compile_search_text(line, position, writer);
    if (!compiled.result.ok)
        return compiled;
    // The span borrows writer's array, so the record has to be written out while writer still
    // exists.
    record.codes = std::span<const std::uint8_t>(writer.codes.data(), writer.count);
    compiled.length = settings::write_pattern_record(record, compiled.bytes);
    return compiled;
}

}  // namespace customizer
