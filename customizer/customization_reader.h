#pragma once

#include <cstddef>
#include <cstdint>

#include "customizer/line_text.h"
#include "customizer/step_result.h"
#include "customizer/value_parsers.h"
#include "pc/machine.h"

// Reading the customization file one setting line at a time: comment lines
// skipped, a label field dropped, each line echoed to the console after the
// label of the step that asked for it, then trimmed and checked against the
// step's length limit.
namespace customizer {

// One raw line of a text file: its length, or the end of the file. A line
// ends at CR, CR LF or a lone LF; a line longer than the capacity comes out
// in pieces of that many bytes.
struct RawLine {
    bool end_of_file = false;
    std::size_t length = 0;
};
RawLine read_raw_line(pc::Machine& machine, std::uint16_t handle, std::uint8_t* buffer, std::size_t capacity);

class CustomizationReader {
  public:
    CustomizationReader(pc::Machine& machine, std::uint16_t handle) : machine_(machine), handle_(handle) {}

    // The two characters echoed ahead of every line the next reads hand out.
    void set_echo_label(const char* label);
    // The longest trimmed length allowed for the next line (0: no limit).
    void set_line_limit(std::size_t limit) { line_limit_ = limit; }

    // The next line that is not a comment, trimmed, in line(). Fails without a
    // message at the end of the file, with one when the line is too long.
    StepResult read_setting_line();
    const LineText& line() const { return line_; }

    // A line holding an integer from 0 to maximum at its start.
    BoundedInteger read_bounded_integer(std::uint16_t maximum, const char* range_message);

  private:
    void echo(const std::uint8_t* text, std::size_t length);

    pc::Machine& machine_;
    std::uint16_t handle_;
    char echo_label_[2] = {' ', ' '};
    std::size_t line_limit_ = 0;
    std::uint8_t raw_[LINE_CAPACITY] = {};
    LineText line_;
};

}  // namespace customizer
