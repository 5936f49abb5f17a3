// The line matcher. Every record is tried in list order over its search
// window; an attempt takes the codes left to right with no backtracking, and
// a match is laid into the run list, which is rebuilt in the second of two
// fixed lists so that nothing is allocated per line or per match.
#include "viewer/colour/line_matcher.h"

#include <cstring>

namespace viewer {
namespace {

using settings::PatternRecord;

constexpr std::uint8_t fold(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}

constexpr bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }

// The class masks of all 256 characters, looked up once per character taken.
struct ClassTable {
    std::uint8_t mask[256];
    constexpr ClassTable() : mask{} {
        for (int c = 0; c < 256; ++c) mask[c] = settings::class_mask(static_cast<std::uint8_t>(c));
    }
};
constexpr ClassTable CLASSES;

// The line as the matcher sees it: its characters up to the first NUL (or
// up to line_length when it holds none), and the full length the run list
// must span.
struct Line {
    const std::uint8_t* text;
    std::uint32_t text_end;
    std::uint32_t length;
    std::uint32_t leading_blanks;
};

Line make_line(const std::uint8_t* text, std::uint16_t line_length) {
    Line line{text, line_length, line_length, 0};
    if (line_length != 0) {
        const void* nul = std::memchr(text, 0, line_length);
        if (nul != nullptr) line.text_end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - text);
    }
    while (line.leading_blanks < line.text_end && is_blank(text[line.leading_blanks])) ++line.leading_blanks;
    return line;
}

// One class code with count n at x: takes as many accepted characters as it
// can, up to n, and never gives any back. Returns false when it fails.
bool take_class(std::uint8_t code, std::uint8_t n, const Line& line, std::uint32_t& x) {
    const std::uint8_t accepts = code & 0x0F;
    std::uint32_t taken = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (x >= line.text_end) return code == settings::CODE_NON_BLANK;
        if ((CLASSES.mask[line.text[x]] & accepts) == 0) return taken != 0;
        ++x;
        ++taken;
    }
    return true;
}

// An attempt at p. Returns the position one past the match, or 0 when the
// attempt fails (a match always covers at least one character, so a match
// never ends at 0).
std::uint32_t attempt(const PatternRecord& record, const Line& line, std::uint32_t p) {
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    const std::uint8_t* code = record.codes.data();
    const std::uint8_t* const codes_end = code + record.codes.size();
    std::uint32_t x = p;
    while (code < codes_end) {
        const std::uint8_t c = *code;
        if (!settings::is_class_code(c)) {
            if (x >= line.text_end) return 0;
            const std::uint8_t ch = line.text[x];
            if (exact ? ch != c : fold(ch) != fold(c)) return 0;
            ++x;
            ++code;
            continue;
        }
        // The list reader has checked that every class code has its count.
        const std::uint8_t n = code[1];
        code += 2;
        if (c == settings::CODE_ANY) {
            if (line.text_end - x < n) return 0;
            x += n;
        } else if (!take_class(c, n, line, x)) {
            return 0;
        }
    }
    return x;
}

// The first position from..to (inclusive) at which the record's first code
// can take a character; to + 1 when there is none. Most positions of a
// window fail on the first code, so they are skipped in bulk here.
std::uint32_t next_candidate(const PatternRecord& record, const Line& line, std::uint32_t from,
                             std::uint32_t to) {
    if (from > to) return from;
    const std::uint8_t first = record.codes[0];
    const std::uint8_t* text = line.text;
    const std::size_t count = to - from + 1;
    if (first == settings::CODE_ANY) return from;
    if (settings::is_class_code(first)) {
        const std::uint8_t accepts = first & 0x0F;
        std::uint32_t p = from;
        while (p <= to && (CLASSES.mask[text[p]] & accepts) == 0) ++p;
        return p;
    }
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    const std::uint8_t lower = fold(first);
    const std::uint8_t upper = (lower >= 'a' && lower <= 'z') ? static_cast<std::uint8_t>(lower - ('a' - 'A')) : lower;
    if (exact || lower == upper) {
        const void* hit = std::memchr(text + from, first, count);
        return hit ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) - text) : to + 1;
    }
    const void* low_hit = std::memchr(text + from, lower, count);
    const std::size_t low_count = low_hit ? static_cast<const std::uint8_t*>(low_hit) - (text + from) : count;
    const void* up_hit = std::memchr(text + from, upper, low_count);
    if (up_hit) return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(up_hit) - text);
    return static_cast<std::uint32_t>(from + low_count);
}

// The two run lists of a line; an insertion writes the other one and the two
// swap roles.
class RunBuffers {
public:
    RunBuffers(std::uint16_t line_length, std::uint8_t text_attr) {
        lists_[0].runs[0] = ColourRun{line_length, text_attr};
        lists_[0].count = 1;
    }

    RunList& current() { return lists_[current_]; }

    // Lays the match s..t-1 in attribute a over the runs. s < t <= line length.
    void insert(std::uint32_t s, std::uint32_t t, std::uint8_t a) {
        const RunList& from = lists_[current_];
        RunList& to = lists_[current_ ^ 1];
        std::uint8_t n = 0;
        std::uint8_t r = 0;
        while (r < from.count && from.runs[r].end <= s) to.runs[n++] = from.runs[r++];
        const std::uint32_t begin = (r == 0) ? 0 : from.runs[r - 1].end;
        if (r < from.count && begin < s) to.runs[n++] = ColourRun{static_cast<std::uint16_t>(s), from.runs[r].attr};
        to.runs[n++] = ColourRun{static_cast<std::uint16_t>(t), a};
        while (r < from.count && from.runs[r].end <= t) ++r;
        while (r < from.count && n < RUN_LIST_CAPACITY) to.runs[n++] = from.runs[r++];
        to.count = n;
        current_ ^= 1;
    }

private:
    RunList lists_[2];
    int current_ = 0;
};

std::uint8_t match_attr(const PatternRecord& record, std::uint8_t text_attr) {
    const std::uint8_t background = text_attr & 0xF0;
    if (record.flags & settings::PF_HIDE) return static_cast<std::uint8_t>(background | (background >> 4));
    if (record.flags & settings::PF_FOREGROUND_ONLY) return static_cast<std::uint8_t>(background | (record.colour & 0x0F));
    return record.colour;
}

enum class Outcome { NEXT_RECORD, LINE_ENDED };

struct Matching {
    const Line& line;
    std::uint8_t text_attr;
    RunBuffers& runs;
    RowColouring& result;
};

// Applies the match s..t-1; returns true when it ended the line.
bool apply_match(const PatternRecord& record, std::uint32_t s, std::uint32_t t, Matching& m) {
    const std::uint8_t a = match_attr(record, m.text_attr);
    if (record.flags & settings::PF_GRAPHICS) {
        m.result.has_graphics_attr = true;
        m.result.graphics_attr = a;
        return false;
    }
    if (record.flags & settings::PF_WHOLE_LINE) {
        m.runs.current().runs[0].attr = a;
        m.result.row_attr = a;
        return true;
    }
    m.runs.insert(s, t, a);
    return m.runs.current().count >= RUN_LIST_FULL;
}

// Runs one record over its window. LINE_ENDED means no further record is
// tried: the line was ended by a match, or a match of a record without
// PF_CONTINUE stopped the matching.
Outcome run_record(const PatternRecord& record, std::uint32_t line_number, Matching& m) {
    const Line& line = m.line;
    if (record.first_lines != 0 && line_number >= record.first_lines) return Outcome::NEXT_RECORD;
    std::uint32_t b = 0;
    if (record.flags & settings::PF_SKIP_BLANKS) {
        if (line.leading_blanks == line.text_end) return Outcome::NEXT_RECORD;
        b = line.leading_blanks;
    }
    const std::uint32_t f = record.first_column;
    const std::uint32_t width = record.window_width;
    if (f > line.length) return Outcome::NEXT_RECORD;
    if (b > f && width != 0 && b - f >= width) return Outcome::NEXT_RECORD;
    const std::uint32_t first = b > f ? b : f;
    std::uint32_t last = width != 0 ? f + width - 1 : line.length;
    if (record.flags & settings::PF_ANCHORED) last = first;

    // No attempt is made where fewer than min_remaining (and at least one)
    // characters remain before the NUL.
    const std::uint32_t needed = record.min_remaining > 0 ? record.min_remaining : 1;
    if (line.text_end < needed) return Outcome::NEXT_RECORD;
    const std::uint32_t last_possible = line.text_end - needed;
    const std::uint32_t scan_to = last < last_possible ? last : last_possible;

    std::uint32_t p = first;
    while (p <= scan_to) {
        p = next_candidate(record, line, p, scan_to);
        if (p > scan_to) break;
        const std::uint32_t q = attempt(record, line, p);
        if (q == 0) {
            ++p;
            continue;
        }
        if (apply_match(record, p, q, m)) return Outcome::LINE_ENDED;
        if ((record.flags & settings::PF_CONTINUE) == 0) return Outcome::LINE_ENDED;
        p = q;
    }
    return Outcome::NEXT_RECORD;
}

}  // namespace

RowColouring match_line(const settings::PatternList& patterns, const std::uint8_t* line,
                        std::uint16_t line_length, std::uint32_t line_number,
                        std::uint8_t text_attr) {
    RowColouring result;
    result.row_attr = text_attr;
    RunBuffers runs(line_length, text_attr);
    const Line text = make_line(line, line_length);
    Matching m{text, text_attr, runs, result};

    settings::PatternListReader reader(patterns);
    PatternRecord record;
    while (reader.next(record)) {
        if (run_record(record, line_number, m) == Outcome::LINE_ENDED) break;
    }
    result.runs = runs.current();
    return result;
}

}  // namespace viewer
