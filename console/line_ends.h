#pragma once
// Where a line ends: the one rule that the line reader, the page index and
// the customizer's reader share. CR LF, CR alone and a lone LF each end a
// line; a line that runs for `piece` bytes without a line end is cut there
// (4,096 bytes for text files), and a Ctrl-Z (1Ah) that is the last byte of
// such a piece, or of the data, is not part of the line. The rule is stated
// on a stream of bytes that may arrive in blocks: the LineScan carries what
// one block leaves open to the next.
//
//     console::LineScan scan;                 // at the start of the data
//     LineEnd end = console::next_line_end(bytes, count, scan);
//     if (end.status == LineEnd::LINE_ENDS) ... the next line starts at end.next

#include <cstddef>
#include <cstdint>

#include "console/vector_compare.h"

namespace console {

constexpr std::uint32_t LONGEST_LINE = 4096;

// What one block leaves open for the next: how far the current line has
// run, and whether it ended at a CR that was the block's last byte (then an
// LF first in the next block still belongs to that line end).
struct LineScan {
    std::uint32_t piece = LONGEST_LINE;  // a line without a line end is cut after this many bytes
    std::uint32_t line_bytes = 0;        // bytes of the current line in earlier blocks
    bool cr_pending = false;             // the current line ended at a CR, the last byte seen
};

struct LineEnd {
    enum Status : std::uint8_t {
        LINE_GOES_ON,  // no line end in the bytes: the line runs on past them
        CR_AT_END,     // the line ends at a CR that is the bytes' last byte; an LF
                       // right behind it would belong to the line end
        LINE_ENDS,     // the line ends in the bytes, and the next one starts at next
    };
    Status status = LINE_GOES_ON;
    std::uint32_t length = 0;  // the line's bytes so far, over every block, line end not included
    std::size_t next = 0;      // where the next line starts, from the bytes' start
};

// The end of the current line in the count bytes, which follow the bytes
// the scan has seen. The scan is left at the start of the next line when
// the line ends, else carries the line on to the next block.
LineEnd next_line_end(const std::uint8_t* bytes, std::size_t count, LineScan& scan);

// The data has ended after the bytes the scan has seen, the last of which is
// last_byte: the current line, if it holds anything, ends there. The scan
// is left at the start of the data again.
LineEnd end_of_data(LineScan& scan, std::uint8_t last_byte);

// Counting line ends in whole blocks, for the page index: up to `wanted`
// lines are passed, from the scan's place in the data.
struct LinesPassed {
    std::uint64_t lines = 0;  // lines that ended in the bytes, at most wanted
    std::size_t next = 0;     // when lines is wanted: where the line after them starts
};
LinesPassed pass_lines(const std::uint8_t* bytes, std::size_t count, LineScan& scan, std::uint64_t wanted);

// How the blocks are compared (console/vector_compare.h).
using LineCompare = VectorCompare;
LinesPassed pass_lines(const std::uint8_t* bytes, std::size_t count, LineScan& scan, std::uint64_t wanted,
                       LineCompare compare);

}  // namespace console
