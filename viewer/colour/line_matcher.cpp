// The line matcher. Every record is tried in list order over its search
// window; an attempt takes the codes left to right with no backtracking, and
// a match is laid into the run list, which is rebuilt in the second of two
// fixed lists so that nothing is allocated per line or per match.
#include "viewer/colour/line_matcher.h"

#include <bit>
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

struct FoldTable {
    std::uint8_t lower[256];
    constexpr FoldTable() : lower{} {
        for (int c = 0; c < 256; ++c) lower[c] = fold(static_cast<std::uint8_t>(c));
    }
};
constexpr FoldTable FOLDED;

// Which character classes and pairs of neighbouring characters (folded to
// lower case, as a 4,096-bit Bloom filter) the line holds. A record whose
// first class code, or first two literal codes, the line cannot hold is
// passed over without a scan of its window; a record that passes is scanned
// and tried in full as before.
struct LineSummary {
    std::uint64_t pairs[64];
    std::uint8_t classes;
};

constexpr unsigned pair_bit(std::uint8_t a, std::uint8_t b) { return ((unsigned{a} << 5) ^ b) & 0xFFF; }

bool has_pair(const LineSummary& summary, std::uint8_t a, std::uint8_t b) {
    const unsigned bit = pair_bit(a, b);
    return (summary.pairs[bit >> 6] >> (bit & 63)) & 1;
}

// The line as the matcher sees it: its characters up to the first NUL (or
// up to line_length when it holds none), and the full length the run list
// must span.
struct Line {
    const std::uint8_t* text;
    std::uint32_t text_end;
    std::uint32_t length;
    std::uint32_t leading_blanks;
    LineSummary summary;
};

void summarise(Line& line) {
    LineSummary& summary = line.summary;
    for (auto& word : summary.pairs) word = 0;
    std::uint8_t classes = 0;
    std::uint8_t previous = 0;
    for (std::uint32_t i = 0; i < line.text_end; ++i) {
        const std::uint8_t c = line.text[i];
        const std::uint8_t folded = FOLDED.lower[c];
        classes |= CLASSES.mask[c];
        const unsigned bit = pair_bit(previous, folded);
        summary.pairs[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        previous = folded;
    }
    summary.classes = classes;
}

void make_line(Line& line, const std::uint8_t* text, std::uint16_t line_length) {
    line.text = text;
    line.text_end = line_length;
    line.length = line_length;
    line.leading_blanks = 0;
    if (line_length != 0) {
        const void* nul = std::memchr(text, 0, line_length);
        if (nul != nullptr) line.text_end = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(nul) - text);
    }
    while (line.leading_blanks < line.text_end && is_blank(text[line.leading_blanks])) ++line.leading_blanks;
    summarise(line);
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

constexpr std::uint64_t ONES = 0x0101010101010101ull;
constexpr std::uint64_t HIGHS = 0x8080808080808080ull;
constexpr std::uint64_t LOWS = 0x7F7F7F7F7F7F7F7Full;

std::uint64_t load8(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// High bit set in every byte of word equal to value (after OR-ing fold into
// every byte). A flag may also appear above an equal byte (a borrow), never
// below it and never missing from an equal byte, so flags are candidates.
std::uint64_t equal_bytes(std::uint64_t word, std::uint64_t value, std::uint64_t fold_bits) {
    const std::uint64_t diff = (word | fold_bits) ^ value;
    return (diff - ONES) & ~diff & HIGHS;
}

// High bit set in every byte that may be a digit: 0x30 to 0x39.
std::uint64_t digit_bytes(std::uint64_t word) {
    const std::uint64_t low = word & LOWS;
    return (low + 0x50 * ONES) & ~(low + 0x46 * ONES) & ~word & HIGHS;
}

// High bit set in every byte that may be a graphic character: below 0x20
// (TAB and NUL included, they are sorted out one by one), 0x7F or above.
std::uint64_t graphic_bytes(std::uint64_t word) {
    const std::uint64_t low = word & LOWS;
    return (word | ~(low + 0x60 * ONES) | (low + ONES)) & HIGHS;
}

// How a record's first codes pick the positions worth an attempt. Built once
// per record and line; most positions of a window fail on the first code, so
// they are skipped eight at a time. Every position it yields is still tried.
struct Scanner {
    enum Kind : std::uint8_t { ANY, CLASS, LITERAL };
    Kind kind = ANY;
    bool pair = false;           // the second code is a literal too
    std::uint8_t accepts = 0;    // class bits of a first class code
    std::uint8_t first = 0, first_fold = 0, second = 0, second_fold = 0;
    std::uint64_t first_word = 0, first_fold_word = 0, second_word = 0, second_fold_word = 0;
};

// A letter without PF_CASE_SENSITIVE matches either case: ch | 0x20 equals
// its lower case exactly when ch is that letter in either case. Anything
// else is compared exactly.
void literal_test(std::uint8_t code, bool exact, std::uint8_t& value, std::uint8_t& fold_bits) {
    const std::uint8_t lower = fold(code);
    const bool letter = lower >= 'a' && lower <= 'z';
    value = (!exact && letter) ? lower : code;
    fold_bits = (!exact && letter) ? 0x20 : 0x00;
}

Scanner make_scanner(const PatternRecord& record) {
    Scanner sc;
    const std::uint8_t first = record.codes[0];
    if (first == settings::CODE_ANY) return sc;
    if (settings::is_class_code(first)) {
        sc.kind = Scanner::CLASS;
        sc.accepts = first & 0x0F;
        return sc;
    }
    const bool exact = (record.flags & settings::PF_CASE_SENSITIVE) != 0;
    sc.kind = Scanner::LITERAL;
    literal_test(first, exact, sc.first, sc.first_fold);
    sc.pair = record.codes.size() >= 2 && !settings::is_class_code(record.codes[1]);
    if (sc.pair) literal_test(record.codes[1], exact, sc.second, sc.second_fold);
    sc.first_word = sc.first * ONES;
    sc.first_fold_word = sc.first_fold * ONES;
    sc.second_word = sc.second * ONES;
    sc.second_fold_word = sc.second_fold * ONES;
    return sc;
}

bool literal_at(const Scanner& sc, const Line& line, std::uint32_t p) {
    if (static_cast<std::uint8_t>(line.text[p] | sc.first_fold) != sc.first) return false;
    if (!sc.pair) return true;
    return p + 1 < line.text_end && static_cast<std::uint8_t>(line.text[p + 1] | sc.second_fold) == sc.second;
}

bool class_at(const Scanner& sc, const Line& line, std::uint32_t p) {
    return (CLASSES.mask[line.text[p]] & sc.accepts) != 0;
}

// Candidate flags of the eight positions from p, or all flags when the
// scanner has no word test for its codes.
std::uint64_t candidate_flags(const Scanner& sc, const Line& line, std::uint32_t p) {
    const std::uint64_t word = load8(line.text + p);
    if (sc.kind == Scanner::LITERAL) {
        std::uint64_t flags = equal_bytes(word, sc.first_word, sc.first_fold_word);
        if (sc.pair) flags &= equal_bytes(load8(line.text + p + 1), sc.second_word, sc.second_fold_word);
        return flags;
    }
    if (sc.accepts == 0x01) return digit_bytes(word);
    if (sc.accepts == 0x04) return graphic_bytes(word);
    return HIGHS;
}

// False when the line cannot hold what the record's first codes need.
bool line_may_match(const Scanner& sc, const PatternRecord& record, const LineSummary& summary) {
    if (sc.kind == Scanner::ANY) return true;
    if (sc.kind == Scanner::CLASS) return (summary.classes & sc.accepts) != 0;
    const std::uint8_t a = FOLDED.lower[record.codes[0]];
    if (!sc.pair) return true;  // a single literal is found by the scan
    return has_pair(summary, a, FOLDED.lower[record.codes[1]]);
}

bool worth_attempt(const Scanner& sc, const Line& line, std::uint32_t p) {
    return sc.kind == Scanner::LITERAL ? literal_at(sc, line, p) : class_at(sc, line, p);
}

// The first position from..to (inclusive) worth an attempt; to + 1 when
// there is none.
std::uint32_t next_candidate(const Scanner& sc, const Line& line, std::uint32_t from, std::uint32_t to) {
    if (sc.kind == Scanner::ANY) return from;
    std::uint32_t p = from;
    if constexpr (std::endian::native == std::endian::little) {
        // Words are read only inside the matchable text (and, for a second
        // literal, one byte further in), never past it.
        const std::uint32_t reach = sc.pair ? 9 : 8;
        for (; p <= to && p + reach <= line.text_end; p += 8) {
            for (std::uint64_t flags = candidate_flags(sc, line, p); flags != 0; flags &= flags - 1) {
                const std::uint32_t at = p + static_cast<std::uint32_t>(std::countr_zero(flags) / 8);
                if (at > to) return to + 1;
                if (worth_attempt(sc, line, at)) return at;
            }
        }
    }
    while (p <= to && !worth_attempt(sc, line, p)) ++p;
    return p;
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

    const Scanner scanner = make_scanner(record);
    if (!line_may_match(scanner, record, line.summary)) return Outcome::NEXT_RECORD;
    std::uint32_t p = first;
    while (p <= scan_to) {
        p = next_candidate(scanner, line, p, scan_to);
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
    Line text;
    make_line(text, line, line_length);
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
