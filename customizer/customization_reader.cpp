#include "customizer/customization_reader.h"

#include "console/line_ends.h"
#include "customizer/console_output.h"
#include "customizer/messages.h"

namespace customizer {

namespace {

constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CTRL_Z = 0x1A;
constexpr std::size_t LABEL_FIELD = 5;

// Moves the file position back over the bytes read behind the line's end.
void give_back(pc::Machine& machine, std::uint16_t handle, std::size_t unused) {
    if (unused > 0)
        machine.dos_seek(handle, pc::DOS_SEEK_FROM_CURRENT, -static_cast<std::int64_t>(unused));
}

}  // namespace

RawLine read_raw_line(pc::Machine& machine, std::uint16_t handle, std::uint8_t* buffer,
                      std::size_t capacity) {
    RawLine raw;
    const pc::CountResult read = machine.dos_read(handle, buffer, static_cast<std::uint32_t>(capacity));
    const std::size_t got = read.ok() ? read.count : 0;
    std::size_t kept = got;
    if (kept > 0 && buffer[kept - 1] == CTRL_Z)
        --kept;
    if (kept == 0) {
        raw.end_of_file = true;
        return raw;
    }
    // The line ends by the shared rule, in pieces of the capacity. The
    // dropped Ctrl-Z is never a line end, so the bytes read are scanned
    // whole: a CR before it is a CR alone.
    console::LineScan scan;
    scan.piece = static_cast<std::uint32_t>(capacity);
    const console::LineEnd end = console::next_line_end(buffer, got, scan);
    if (end.status == console::LineEnd::LINE_GOES_ON) {
        raw.length = kept;
        return raw;  // no line end: the position stays behind the bytes
    }
    raw.length = end.length;
    if (end.status == console::LineEnd::CR_AT_END) {
        // The CR was the last byte read: an LF right behind it in the file
        // belongs to the same line end.
        std::uint8_t next = 0;
        const pc::CountResult peek = machine.dos_read(handle, &next, 1);
        if (peek.ok() && peek.count == 1 && next != LF)
            give_back(machine, handle, 1);
        return raw;
    }
    give_back(machine, handle, got - end.next);
    return raw;
}

void CustomizationReader::set_echo_label(const char* label) {
    echo_label_[0] = label[0];
    echo_label_[1] = label[0] != 0 ? label[1] : ' ';
}

void CustomizationReader::echo(const std::uint8_t* text, std::size_t length) {
    const char lead[5] = {' ', echo_label_[0], echo_label_[1], '\x10', ' '};
    ConsoleLine(machine_).add(lead, sizeof lead).add(text, length).end();
}

StepResult CustomizationReader::read_setting_line() {
    const std::uint8_t* text = raw_;
    std::size_t length = 0;
    for (;;) {
        const RawLine raw = read_raw_line(machine_, handle_, raw_, LINE_CAPACITY);
        if (raw.end_of_file)
            return StepResult::failure(nullptr);
        text = raw_;
        length = raw.length;
        if (length > 0 && text[0] == '>') {
            const std::size_t dropped = length < LABEL_FIELD + 1 ? length : LABEL_FIELD;
            text += dropped;
            length -= dropped;
        }
        if (length == 0 || text[0] != ';')
            break;
    }
    echo(text, length);

    std::size_t first = 0;
    while (first < length && text[first] == ' ')
        ++first;
    std::size_t last = length;
    while (last > first && text[last - 1] == ' ')
        --last;
    line_.assign(text + first, last - first);

    if (line_limit_ != 0) {
        if (line_.length() > line_limit_)
            return StepResult::failure(TOO_LONG_LINE);
        line_limit_ = 0;
    }
    return StepResult::success();
}

BoundedInteger CustomizationReader::read_bounded_integer(std::uint16_t maximum, const char* range_message) {
    BoundedInteger bounded;
    const StepResult read = read_setting_line();
    if (!read.ok || line_.length() == 0) {
        bounded.result = StepResult::failure(INTEGER_MISSING);
        return bounded;
    }
    return parse_bounded_integer(line_, 0, maximum, range_message);
}

}  // namespace customizer
