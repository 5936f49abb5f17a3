// The find pattern over the host's regular expression engine.

#include "pc/model/pattern_engine.h"

#include "pc/line_bytes.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <string>

namespace pc {

namespace {

// A position between the CR and the LF of a line end is taken as the CR's,
// so that no empty line is seen between them.
uint32_t before_lf_of_cr_lf(const uint8_t* bytes, uint32_t floor, uint32_t at) {
    return at > floor && bytes[at] == '\n' && bytes[at - 1] == '\r' ? at - 1 : at;
}

void append_byte_escape(std::string& out, uint8_t c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x{";
    out += digits[c >> 4];
    out += digits[c & 15];
    out += '}';
}

// The pattern for the engine. For a block scan, the anchors also stand at a
// CR, which the engine does not count as a line end. Where the text is read
// as the PC's character set, its bytes beyond ASCII are no letters of the
// engine's Latin-1 and keep their case: only a to z fold.
std::string engine_source(const uint8_t* text, uint32_t length, bool for_block, bool keep_high_bytes) {
    std::string out;
    uint32_t i = 0;
    while (i < length) {
        const uint8_t c = text[i];
        if (c == '\\' && i + 1 < length && text[i + 1] == 'Q') {
            // Quoted to \E (or the end): copied as it stands.
            uint32_t end = i + 2;
            while (end < length && !(text[end] == '\\' && end + 1 < length && text[end + 1] == 'E'))
                ++end;
            end = end < length ? end + 2 : length;
            out.append(reinterpret_cast<const char*>(text + i), end - i);
            i = end;
        } else if (c == '\\' && i + 1 < length) {
            const uint8_t e = text[i + 1];
            if (for_block && e == 'A')
                out += "(?m:^|\\r)";
            else if (for_block && e == 'z')
                out += "(?m:$|\\r)";
            else
                out.append(reinterpret_cast<const char*>(text + i), 2);
            i += 2;
        } else if (c == '[') {
            // A class is copied whole: its ] may come first, after ^, and
            // inside [:name:] and escapes.
            uint32_t end = i + 1;
            if (end < length && text[end] == '^')
                ++end;
            if (end < length && text[end] == ']')
                ++end;
            while (end < length && text[end] != ']') {
                if (text[end] == '\\' && end + 1 < length)
                    ++end;
                else if (text[end] == '[' && end + 1 < length && text[end + 1] == ':') {
                    uint32_t close = end + 2;
                    while (close + 1 < length && !(text[close] == ':' && text[close + 1] == ']'))
                        ++close;
                    if (close + 1 < length)
                        end = close + 1;
                }
                ++end;
            }
            end = end < length ? end + 1 : length;
            out.append(reinterpret_cast<const char*>(text + i), end - i);
            i = end;
        } else if (for_block && c == '^') {
            out += "(?m:^|\\r)";
            ++i;
        } else if (for_block && c == '$') {
            out += "(?m:$|\\r)";
            ++i;
        } else if (keep_high_bytes && c >= 0x80) {
            out += "(?-i:";
            append_byte_escape(out, c);
            out += ')';
            ++i;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    return out;
}

PatternStatus status_of(int code) {
    switch (code) {
        case re2::RE2::NoError:
            return PatternStatus::READY;
        case re2::RE2::ErrorMissingParen:
        case re2::RE2::ErrorUnexpectedParen:
            return PatternStatus::MISSING_PAREN;
        case re2::RE2::ErrorMissingBracket:
            return PatternStatus::MISSING_BRACKET;
        case re2::RE2::ErrorBadEscape:
        case re2::RE2::ErrorTrailingBackslash:
            return PatternStatus::BAD_ESCAPE;
        case re2::RE2::ErrorRepeatArgument:
        case re2::RE2::ErrorRepeatSize:
        case re2::RE2::ErrorRepeatOp:
            return PatternStatus::BAD_REPEAT;
        case re2::RE2::ErrorBadCharClass:
        case re2::RE2::ErrorBadCharRange:
            return PatternStatus::BAD_CLASS;
        case re2::RE2::ErrorBadUTF8:
            return PatternStatus::BAD_TEXT;
        case re2::RE2::ErrorPatternTooLarge:
            return PatternStatus::TOO_LARGE;
        default:
            return PatternStatus::NOT_UNDERSTOOD;
    }
}

re2::RE2::Options engine_options(PatternOptions options) {
    re2::RE2::Options o;
    o.set_log_errors(false);
    o.set_encoding(options.utf8 ? re2::RE2::Options::EncodingUTF8 : re2::RE2::Options::EncodingLatin1);
    o.set_case_sensitive(!options.fold_case);
    o.set_literal(options.literal);
    o.set_never_nl(true);
    o.set_never_capture(true);
    return o;
}

// Atoms shorter than this are not worth looking for first.
constexpr int SHORTEST_ATOM = 3;

// The texts a matched line holds: the engine's own analysis gives texts and
// a formula over them. One that every match needs (the longest such) is
// enough to look for; else all of them, when every match needs one. Texts
// beyond ASCII (whose case a search of a to z does not fold), and k and s
// where Unicode folds them with other letters, leave nothing to look for.
PatternAtoms atoms_of(const std::string& source, const re2::RE2::Options& options, int shortest,
                      bool required_only) {
    re2::FilteredRE2 filter(shortest);
    int id = 0;
    if (filter.Add(source, options, &id) != re2::RE2::NoError)
        return {};
    std::vector<std::string> atoms;
    filter.Compile(&atoms);
    std::vector<int> passing;
    filter.AllPotentials({}, &passing);
    if (atoms.empty() || !passing.empty())
        return {};
    // The longest atom that every match needs, if any.
    int required = -1;
    for (int i = 0; i < static_cast<int>(atoms.size()); ++i) {
        std::vector<int> others;
        for (int j = 0; j < static_cast<int>(atoms.size()); ++j)
            if (j != i)
                others.push_back(j);
        passing.clear();
        filter.AllPotentials(others, &passing);
        if (passing.empty() && (required < 0 || atoms[i].size() > atoms[required].size()))
            required = i;
    }
    if (required >= 0)
        atoms = {atoms[static_cast<std::size_t>(required)]};
    else if (required_only || atoms.size() > PATTERN_ATOM_LIMIT)
        return {};
    const bool unicode_folding =
        !options.case_sensitive() && options.encoding() == re2::RE2::Options::EncodingUTF8;
    PatternAtoms result;
    for (const std::string& atom : atoms) {
        if (atom.size() >= PATTERN_ATOM_SIZE)
            return {};
        const uint32_t k = result.count++;
        result.length[k] = static_cast<uint8_t>(atom.size());
        for (std::size_t b = 0; b < atom.size(); ++b) {
            const uint8_t c = static_cast<uint8_t>(atom[b]);
            if (c >= 0x80 || (unicode_folding && (c == 'k' || c == 's')))
                return {};
            result.text[k][b] = c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
        }
    }
    return result;
}

// The atoms of the pattern: texts of three characters or more; else one
// shorter text that every match needs, where it is a sign or a pair of
// characters, which ordinary text holds rarely enough to pay to look for
// (a date's "-", say).
PatternAtoms pattern_atoms(const std::string& source, const re2::RE2::Options& options) {
    PatternAtoms atoms = atoms_of(source, options, SHORTEST_ATOM, false);
    if (atoms.count > 0)
        return atoms;
    atoms = atoms_of(source, options, 1, true);
    if (atoms.count == 1 && atoms.length[0] == 1) {
        const uint8_t c = atoms.text[0][0];
        const bool letter_digit_or_blank =
            (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '_';
        if (letter_digit_or_blank)
            return {};
    }
    return atoms;
}

}  // namespace

PatternEngine::PatternEngine() = default;
PatternEngine::~PatternEngine() = default;

PatternStatus PatternEngine::compile(const uint8_t* text, uint32_t length, PatternOptions options) {
    // The pattern in force stays until a new one compiles.
    const re2::RE2::Options o = engine_options(options);
    const bool keep_high = options.fold_case && !options.utf8 && !options.literal;
    std::string source = options.literal ? std::string(reinterpret_cast<const char*>(text), length)
                                         : engine_source(text, length, false, keep_high);
    auto line = std::make_unique<re2::RE2>(source, o);
    const PatternStatus status = status_of(line->error_code());
    if (status != PatternStatus::READY)
        return status;
    line_ = std::move(line);
    block_.reset();
    atoms_ = pattern_atoms(source, o);
    if (options.literal) {
        block_ = std::make_unique<re2::RE2>(source, o);
    } else {
        auto block = std::make_unique<re2::RE2>(engine_source(text, length, true, keep_high), o);
        // Should the wider form not compile, every line is matched instead.
        if (block->ok())
            block_ = std::move(block);
    }
    return PatternStatus::READY;
}

PatternMatch PatternEngine::match_line(const uint8_t* lines, uint32_t line_start, uint32_t line_end,
                                       uint32_t from) const {
    const re2::StringPiece line(reinterpret_cast<const char*>(lines + line_start), line_end - line_start);
    re2::StringPiece match;
    if (!line_->Match(line, from - line_start, line.size(), re2::RE2::UNANCHORED, &match, 1))
        return {};
    const uint32_t begin = static_cast<uint32_t>(match.data() - reinterpret_cast<const char*>(lines));
    return {true, begin, begin + static_cast<uint32_t>(match.size())};
}

PatternMatch PatternEngine::find(const uint8_t* lines, uint32_t count, uint32_t from) const {
    if (line_ == nullptr || from > count)
        return {};
    // The line that holds `from` is matched from there on.
    uint32_t start = line_start_of(lines, 0, from);
    uint32_t end = line_end_from(lines, count, from);
    PatternMatch hit;
    if (from == count || lines[from] != '\n' || from == 0 || lines[from - 1] != '\r') {
        hit = match_line(lines, start, end, from);
        if (hit.found)
            return hit;
    }
    start = next_line_start(lines, count, end);
    while (start < count) {
        if (block_ != nullptr) {
            // The leftmost place where a line could match; no line before it can.
            const re2::StringPiece rest(reinterpret_cast<const char*>(lines + start), count - start);
            re2::StringPiece wide;
            if (!block_->Match(rest, 0, rest.size(), re2::RE2::UNANCHORED, &wide, 1))
                return {};
            const uint32_t wide_begin = before_lf_of_cr_lf(
                lines, start, static_cast<uint32_t>(wide.data() - reinterpret_cast<const char*>(lines)));
            const uint32_t wide_last =
                wide_begin + (wide.empty() ? 0 : static_cast<uint32_t>(wide.size()) - 1);
            start = line_start_of(lines, start, wide_begin);
            // The lines it touches are matched one by one.
            while (start < count && start <= wide_last) {
                end = line_end_from(lines, count, start);
                hit = match_line(lines, start, end, start);
                if (hit.found)
                    return hit;
                start = next_line_start(lines, count, end);
            }
        } else {
            end = line_end_from(lines, count, start);
            hit = match_line(lines, start, end, start);
            if (hit.found)
                return hit;
            start = next_line_start(lines, count, end);
        }
    }
    return {};
}

}  // namespace pc
