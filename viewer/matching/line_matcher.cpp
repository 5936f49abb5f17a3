// The line matcher. Every record is tried in list order over its search
// window; an attempt takes the codes left to right with no backtracking, and
// a match is laid into the run list, which is rebuilt in the second of two
// fixed lists so that nothing is allocated per line or per match.
//
// The list is checked and decoded once (prepare_patterns). Two character
// tables made then tell, for each record, at which characters a match can
// begin: one pass over a line finds which records can match it at all, and
// a record that can is tried only where its first two codes fit.
#include "viewer/matching/line_matcher.h"

#include <bit>
#include <cstring>

namespace viewer {
namespace {

constexpr std::uint8_t fold(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}

constexpr bool is_blank(std::uint8_t c) { return c == ' ' || c == '\t'; }

// The class masks of all 256 characters, looked up once per character taken.
struct ClassTable {
    std::uint8_t mask[256];
    constexpr ClassTable() : mask{} {
        for (int c = 0; c < 256; ++c)
            mask[c] = settings::class_mask(static_cast<std::uint8_t>(c));
    }
};
constexpr ClassTable CLASSES;

// Up to this count a class code looks at its characters afresh on every
// attempt, which costs no more than keeping its run (ClassScan) would; a
// larger count keeps its run, so that the cost stays linear in the line.
constexpr std::uint8_t FRESH_COUNT = 16;

constexpr bool keeps_its_run(std::uint8_t code, std::uint8_t count) {
    return code != settings::CODE_ANY && count > FRESH_COUNT;
}

// ---------------------------------------------------------------------------
// Preparing the list

// Sets bit in table for every character the code accepts as its first one;
// entry 0 stands for the end of the text, where only N succeeds (without
// taking a character).
void add_code(std::array<std::uint32_t, 256>& table, std::uint8_t code, bool exact, std::uint32_t bit) {
    if (!settings::is_class_code(code)) {
        // A literal 0 never matches: the text ends at its first NUL.
        if (code == 0)
            return;
        table[code] |= bit;
        const std::uint8_t lower = fold(code);
        if (!exact && lower >= 'a' && lower <= 'z') {
            table[lower] |= bit;
            table[lower - ('a' - 'A')] |= bit;
        }
        return;
    }
    // ANY takes every character, blanks (class mask 0) too.
    const bool any = code == settings::CODE_ANY;
    const std::uint8_t accepts = code & 0x0F;
    for (int c = 1; c < 256; ++c) {
        if (any || (CLASSES.mask[c] & accepts) != 0)
            table[c] |= bit;
    }
    if (code == settings::CODE_NON_BLANK)
        table[0] |= bit;
}

// Sets the record's bit in the two tables. The second code is used only when
// the first one takes exactly one character (a literal, or a class code with
// count 1), so that the second one starts at the very next character.
void add_to_tables(const PreparedRecord& record, std::uint32_t bit, PreparedPatterns& prepared) {
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    const std::uint8_t* const codes = prepared.bytes.data() + record.codes_at;
    const std::uint8_t code = codes[0];
    const bool class_code = settings::is_class_code(code);
    add_code(prepared.first, code, exact, bit);
    // No match begins at the end of the text, N or not: no attempt is made
    // where no character remains.
    prepared.first[0] &= ~bit;
    const std::size_t second_at = class_code ? 2 : 1;
    const bool one_character = !class_code || codes[1] == 1;
    if (one_character && second_at < record.code_length) {
        add_code(prepared.second, codes[second_at], exact, bit);
    } else {
        for (std::uint32_t& entry : prepared.second)
            entry |= bit;
    }
}

PreparedRecord decode(const settings::PatternRecord& record, std::uint16_t codes_at) {
    PreparedRecord out;
    out.codes_at = codes_at;
    out.code_length = static_cast<std::uint8_t>(record.codes.size());
    out.first_lines = record.first_lines;
    out.flags = record.flags;
    out.first_column = record.first_column;
    out.window_width = record.window_width;
    out.min_remaining = record.min_remaining;
    out.colour = record.colour;
    for (std::size_t i = 0; i + 1 < record.codes.size();
         i += settings::is_class_code(record.codes[i]) ? 2 : 1) {
        if (settings::is_class_code(record.codes[i]) && keeps_its_run(record.codes[i], record.codes[i + 1]))
            ++out.kept_runs;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Matching

// The line as the matcher sees it: its characters up to the first NUL (or
// up to line_length when it holds none), and the full length the run list
// must span.
struct Line {
    const std::uint8_t* text;
    std::uint32_t text_end;
    std::uint32_t length;
    std::uint32_t leading_blanks;

    // The character after p, or 0 at the end of the text.
    std::uint8_t after(std::uint32_t p) const { return p + 1 < text_end ? text[p + 1] : 0; }
};

Line make_line(const std::uint8_t* text, std::uint16_t line_length) {
    Line line{text, line_length, line_length, 0};
    if (line_length != 0) {
        const void* nul = std::memchr(text, 0, line_length);
        if (nul != nullptr)
            line.text_end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - text);
    }
    while (line.leading_blanks < line.text_end && is_blank(text[line.leading_blanks]))
        ++line.leading_blanks;
    return line;
}

// How many positions of a line keep the set of records that may begin
// there; beyond them (a long line) the sets are worked out where needed.
constexpr std::uint32_t KEPT_POSITIONS = 256;

// Which records may begin a match at each position of a line: the records
// whose first two codes fit there. One pass over the line makes them, and
// their union: the records that can match the line at all.
struct Starts {
    std::uint32_t at[KEPT_POSITIONS];
    std::uint32_t kept;  // positions 0..kept-1 are in at
    std::uint32_t any;
};

void find_starts(const PreparedPatterns& patterns, const Line& line, Starts& starts) {
    const std::uint32_t end = line.text_end;
    starts.kept = end < KEPT_POSITIONS ? end : KEPT_POSITIONS;
    starts.any = 0;
    if (end == 0)
        return;
    // Positions before the last have a next character; the last one is
    // followed by the end of the text (entry 0 of the second table).
    const std::uint32_t last = end - 1;
    const std::uint32_t kept_before_last = last < KEPT_POSITIONS ? last : KEPT_POSITIONS;
    const std::uint32_t* const first = patterns.first.data();
    const std::uint32_t* const second = patterns.second.data();
    const std::uint8_t* const text = line.text;
    std::uint32_t any = 0;
    std::uint32_t begins = first[text[0]];
    std::uint32_t i = 0;
    // Four positions a round: the character and table loads of one do not
    // wait for the one before.
    for (; i + 4 <= kept_before_last; i += 4) {
        const std::uint8_t c1 = text[i + 1], c2 = text[i + 2], c3 = text[i + 3], c4 = text[i + 4];
        const std::uint32_t f1 = first[c1], f2 = first[c2], f3 = first[c3];
        const std::uint32_t h0 = begins & second[c1], h1 = f1 & second[c2];
        const std::uint32_t h2 = f2 & second[c3], h3 = f3 & second[c4];
        starts.at[i] = h0;
        starts.at[i + 1] = h1;
        starts.at[i + 2] = h2;
        starts.at[i + 3] = h3;
        any |= (h0 | h1) | (h2 | h3);
        begins = first[c4];
    }
    for (; i < kept_before_last; ++i) {
        const std::uint8_t next = text[i + 1];
        const std::uint32_t here = begins & second[next];
        starts.at[i] = here;
        any |= here;
        begins = first[next];
    }
    for (; i < last; ++i) {
        const std::uint8_t next = text[i + 1];
        any |= begins & second[next];
        begins = first[next];
    }
    const std::uint32_t at_last = begins & second[0];
    if (last < KEPT_POSITIONS)
        starts.at[last] = at_last;
    starts.any = any | at_last;
}

// Where a record is tried: its bit in the start sets, or no bit for a record
// that is tried at every position of its window.
struct Filter {
    const PreparedPatterns* tables;
    const Starts* starts;
    std::uint32_t bit;
};

// The first position from..to (inclusive, before the end of the text) where
// the record's first two codes fit; to + 1 when there is none.
std::uint32_t next_candidate(const Filter& filter, const Line& line, std::uint32_t from, std::uint32_t to) {
    if (filter.bit == 0)
        return from;
    const std::uint32_t* const at = filter.starts->at;
    std::uint32_t p = from;
    const std::uint32_t kept_to = to < filter.starts->kept ? to + 1 : filter.starts->kept;
    // Four positions at a time while none of them has the bit: most of a
    // window is passed over.
    const std::uint64_t bit_twice = std::uint64_t{filter.bit} * 0x100000001ull;
    for (; p + 4 <= kept_to; p += 4) {
        std::uint64_t two[2];
        std::memcpy(two, at + p, sizeof two);
        if (((two[0] | two[1]) & bit_twice) != 0)
            break;
    }
    while (p < kept_to && (at[p] & filter.bit) == 0)
        ++p;
    if (p < kept_to)
        return p;
    const PreparedPatterns& t = *filter.tables;
    while (p <= to && (t.first[line.text[p]] & t.second[line.after(p)] & filter.bit) == 0)
        ++p;
    return p;
}

// What one class code of a record has found in the line so far: it accepts
// every character from..to-1, and when ended is set the character at to is
// one it does not accept (or the end of the text). The attempts of a record
// take each of its codes at positions that never go back (each code moves
// the position forward by a non-decreasing amount), so every character is
// looked at about once per code, not once per attempt: the cost of a line
// stays linear in its length, whatever the counts.
struct ClassScan {
    std::uint32_t from;
    std::uint32_t to;
    bool ended;
};

// The most class codes a record of 255 bytes can hold.
constexpr std::size_t MAX_CLASS_CODES = (255 - settings::RECORD_HEADER_SIZE) / 2;

// How many characters from x the class accepts, n at most.
std::uint32_t accepted_run(ClassScan& scan, std::uint8_t accepts, std::uint8_t n, const Line& line,
                           std::uint32_t x) {
    if (x < scan.from || x > scan.to)
        scan = ClassScan{x, x, false};
    const std::uint32_t wanted_end = x + n;
    if (!scan.ended && scan.to < wanted_end) {
        const std::uint32_t limit = wanted_end < line.text_end ? wanted_end : line.text_end;
        std::uint32_t to = scan.to;
        while (to < limit && (CLASSES.mask[line.text[to]] & accepts) != 0)
            ++to;
        scan.to = to;
        scan.ended = to < limit || to == line.text_end;
    }
    return (scan.to < wanted_end ? scan.to : wanted_end) - x;
}

// How many characters from x the class accepts, n at most, looked at afresh.
std::uint32_t accepted_afresh(std::uint8_t accepts, std::uint8_t n, const Line& line, std::uint32_t x) {
    const std::uint32_t limit = x + n < line.text_end ? x + n : line.text_end;
    std::uint32_t to = x;
    while (to < limit && (CLASSES.mask[line.text[to]] & accepts) != 0)
        ++to;
    return to - x;
}

// One class code with count n at x that accepts taken characters there:
// takes them all, never giving any back. Returns false when it fails.
bool take_class(std::uint8_t code, std::uint8_t n, const Line& line, std::uint32_t& x, std::uint32_t taken) {
    x += taken;
    if (taken == n)
        return true;
    if (x >= line.text_end)
        return code == settings::CODE_NON_BLANK;
    return taken != 0;
}

// An attempt at p. Returns the position one past the match, or 0 when the
// attempt fails (a match always covers at least one character, so a match
// never ends at 0).
std::uint32_t attempt(const PreparedRecord& record, const std::uint8_t* codes, const Line& line,
                      std::uint32_t p, ClassScan* scans) {
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    const std::uint8_t* code = codes;
    const std::uint8_t* const codes_end = code + record.code_length;
    std::uint32_t x = p;
    while (code < codes_end) {
        const std::uint8_t c = *code;
        if (!settings::is_class_code(c)) {
            if (x >= line.text_end)
                return 0;
            const std::uint8_t ch = line.text[x];
            if (exact ? ch != c : fold(ch) != fold(c))
                return 0;
            ++x;
            ++code;
            continue;
        }
        // The list was checked when prepared: every class code has its count.
        const std::uint8_t n = code[1];
        code += 2;
        if (c == settings::CODE_ANY) {
            if (line.text_end - x < n)
                return 0;
            x += n;
        } else {
            const std::uint8_t accepts = c & 0x0F;
            const std::uint32_t taken = keeps_its_run(c, n) ? accepted_run(*scans++, accepts, n, line, x)
                                                            : accepted_afresh(accepts, n, line, x);
            if (!take_class(c, n, line, x, taken))
                return 0;
        }
    }
    return x;
}

// The two run lists of a line, the result's own and a second one; an
// insertion writes the other one and the two swap roles.
class RunBuffers {
  public:
    RunBuffers(RunList& result, std::uint16_t line_length, std::uint8_t text_attr)
        : lists_{&result, &spare_} {
        result.runs[0] = ColourRun{line_length, text_attr};
        result.count = 1;
    }

    RunList& current() { return *lists_[current_]; }

    // Leaves the runs in the result's list.
    void finish() {
        if (current_ != 0)
            *lists_[0] = *lists_[1];
    }

    // Lays the match s..t-1 in attribute a over the runs. s < t <= line length.
    void insert(std::uint32_t s, std::uint32_t t, std::uint8_t a) {
        const RunList& from = *lists_[current_];
        RunList& to = *lists_[current_ ^ 1];
        std::uint8_t n = 0;
        std::uint8_t r = 0;
        while (r < from.count && from.runs[r].end <= s)
            to.runs[n++] = from.runs[r++];
        const std::uint32_t begin = (r == 0) ? 0 : from.runs[r - 1].end;
        if (r < from.count && begin < s)
            to.runs[n++] = ColourRun{static_cast<std::uint16_t>(s), from.runs[r].attr};
        to.runs[n++] = ColourRun{static_cast<std::uint16_t>(t), a};
        while (r < from.count && from.runs[r].end <= t)
            ++r;
        while (r < from.count && n < RUN_LIST_CAPACITY)
            to.runs[n++] = from.runs[r++];
        to.count = n;
        current_ ^= 1;
    }

  private:
    RunList spare_;
    RunList* lists_[2];
    int current_ = 0;
};

std::uint8_t match_attr(const PreparedRecord& record, std::uint8_t text_attr) {
    const std::uint8_t background = text_attr & 0xF0;
    if (record.flags & settings::PF_HIDE)
        return static_cast<std::uint8_t>(background | (background >> 4));
    if (record.flags & settings::PF_FOREGROUND_ONLY)
        return static_cast<std::uint8_t>(background | (record.colour & 0x0F));
    return record.colour;
}

enum class Outcome { NEXT_RECORD, LINE_ENDED };

struct Matching {
    const Line& line;
    std::uint32_t line_number;
    std::uint8_t text_attr;
    RunBuffers& runs;
    RowColouring& result;
};

// Applies the match s..t-1; returns true when it ended the line.
bool apply_match(const PreparedRecord& record, std::uint32_t s, std::uint32_t t, Matching& m) {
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

// A window of at least this many positions is tried only where each text
// the record holds is found in the line after its start: on a long line,
// records of many class codes take far longer to fail at each position.
constexpr std::uint32_t LITERALS_CHECK_MIN_WINDOW = 64;

// Whether every literal character of the record is somewhere in the text
// from `from` on, as it must be for a match that begins there or later.
bool literals_present(const PreparedRecord& record, const std::uint8_t* codes, const Line& line,
                      std::uint32_t from) {
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    const std::uint8_t* const text = line.text + from;
    const std::size_t length = line.text_end - from;
    for (std::size_t i = 0; i < record.code_length; i += settings::is_class_code(codes[i]) ? 2 : 1) {
        const std::uint8_t c = codes[i];
        if (settings::is_class_code(c))
            continue;
        const std::uint8_t lower = fold(c);
        const bool letter = !exact && lower >= 'a' && lower <= 'z';
        if (std::memchr(text, letter ? lower : c, length) == nullptr &&
            (!letter || std::memchr(text, lower - ('a' - 'A'), length) == nullptr))
            return false;
    }
    return true;
}

// Runs one record, whose codes are at codes, over its window. LINE_ENDED
// means no further record is tried: the line was ended by a match, or a
// match of a record without PF_CONTINUE stopped the matching.
Outcome run_record(const PreparedRecord& record, const std::uint8_t* codes, const Filter& filter,
                   Matching& m) {
    const Line& line = m.line;
    if (record.first_lines != 0 && m.line_number >= record.first_lines)
        return Outcome::NEXT_RECORD;
    std::uint32_t b = 0;
    if (record.flags & settings::PF_SKIP_BLANKS) {
        if (line.leading_blanks == line.text_end)
            return Outcome::NEXT_RECORD;
        b = line.leading_blanks;
    }
    const std::uint32_t f = record.first_column;
    const std::uint32_t width = record.window_width;
    if (f > line.length)
        return Outcome::NEXT_RECORD;
    if (b > f && width != 0 && b - f >= width)
        return Outcome::NEXT_RECORD;
    const std::uint32_t first = b > f ? b : f;
    std::uint32_t last = width != 0 ? f + width - 1 : line.length;
    if (record.flags & settings::PF_ANCHORED)
        last = first;

    // No attempt is made where fewer than min_remaining (and at least one)
    // characters remain before the NUL.
    const std::uint32_t needed = record.min_remaining > 0 ? record.min_remaining : 1;
    if (line.text_end < needed)
        return Outcome::NEXT_RECORD;
    const std::uint32_t last_possible = line.text_end - needed;
    const std::uint32_t scan_to = last < last_possible ? last : last_possible;

    if (scan_to >= first + LITERALS_CHECK_MIN_WINDOW && !literals_present(record, codes, line, first))
        return Outcome::NEXT_RECORD;
    ClassScan scans[MAX_CLASS_CODES];
    for (std::uint8_t k = 0; k < record.kept_runs; ++k)
        scans[k] = ClassScan{0, 0, false};
    std::uint32_t p = first;
    while (p <= scan_to) {
        p = next_candidate(filter, line, p, scan_to);
        if (p > scan_to)
            break;
        const std::uint32_t q = attempt(record, codes, line, p, scans);
        if (q == 0) {
            ++p;
            continue;
        }
        if (apply_match(record, p, q, m))
            return Outcome::LINE_ENDED;
        if ((record.flags & settings::PF_CONTINUE) == 0)
            return Outcome::LINE_ENDED;
        // A further match of a graphics record would only set the same
        // graphics attribute again.
        if (record.flags & settings::PF_GRAPHICS)
            return Outcome::NEXT_RECORD;
        p = q;
    }
    return Outcome::NEXT_RECORD;
}

// The records of a hand-edited list beyond the prepared ones, checked and
// tried as they are read, at every position of their windows.
void run_rest(const settings::PatternList& rest, Matching& m) {
    settings::PatternListReader reader(rest);
    settings::PatternRecord record;
    const Filter every_position{nullptr, nullptr, 0};
    while (reader.next(record)) {
        if (run_record(decode(record, 0), record.codes.data(), every_position, m) == Outcome::LINE_ENDED)
            return;
    }
}

}  // namespace

void prepare_patterns(const settings::PatternList& patterns, PreparedPatterns& prepared) {
    prepared = PreparedPatterns{};
    prepared.source = patterns;
    settings::PatternListReader reader(patterns);
    settings::PatternRecord record;
    while (reader.next(record)) {
        if (prepared.count == PREPARED_RECORD_CAPACITY ||
            prepared.byte_count + record.record_length > PREPARED_BYTE_CAPACITY) {
            // The records from this one on are read from the list as they
            // stand, with the count that is left.
            prepared.rest.bytes = patterns.bytes.subspan(prepared.byte_count);
            prepared.rest.pattern_count = static_cast<std::uint16_t>(patterns.pattern_count - prepared.count);
            return;
        }
        std::memcpy(prepared.bytes.data() + prepared.byte_count, patterns.bytes.data() + prepared.byte_count,
                    record.record_length);
        const PreparedRecord decoded =
            decode(record, static_cast<std::uint16_t>(prepared.byte_count + settings::RECORD_HEADER_SIZE));
        add_to_tables(decoded, std::uint32_t{1} << prepared.count, prepared);
        prepared.records[prepared.count++] = decoded;
        prepared.byte_count = static_cast<std::uint16_t>(prepared.byte_count + record.record_length);
    }
}

bool prepared_from(const PreparedPatterns& prepared, const settings::PatternList& patterns) {
    return prepared.source.bytes.data() == patterns.bytes.data() &&
           prepared.source.bytes.size() == patterns.bytes.size() &&
           prepared.source.pattern_count == patterns.pattern_count &&
           (prepared.byte_count == 0 ||
            std::memcmp(prepared.bytes.data(), patterns.bytes.data(), prepared.byte_count) == 0);
}

RowColouring match_line(const PreparedPatterns& patterns, const std::uint8_t* line, std::uint16_t line_length,
                        std::uint32_t line_number, std::uint8_t text_attr) {
    RowColouring result;
    result.row_attr = text_attr;
    RunBuffers runs(result.runs, line_length, text_attr);
    const Line text = make_line(line, line_length);
    Matching m{text, line_number, text_attr, runs, result};

    Starts starts;
    find_starts(patterns, text, starts);
    // Only the records that can match the line are run, in list order.
    bool ended = false;
    for (std::uint32_t left = starts.any; left != 0 && !ended; left &= left - 1) {
        const std::uint32_t bit = left & (~left + 1);
        const PreparedRecord& record = patterns.records[std::countr_zero(left)];
        const std::uint8_t* const codes = patterns.bytes.data() + record.codes_at;
        ended = run_record(record, codes, Filter{&patterns, &starts, bit}, m) == Outcome::LINE_ENDED;
    }
    if (!ended && patterns.rest.pattern_count != 0)
        run_rest(patterns.rest, m);
    runs.finish();
    return result;
}

RowColouring match_line(const settings::PatternList& patterns, const std::uint8_t* line,
                        std::uint16_t line_length, std::uint32_t line_number, std::uint8_t text_attr) {
    PreparedPatterns prepared;
    prepare_patterns(patterns, prepared);
    return match_line(prepared, line, line_length, line_number, text_attr);
}

}  // namespace viewer
