// Compiled string patterns: the PatternRecord and the pattern list.
//
//   offset  size              field
//   0       1                 record_length   7 + number of code bytes
//   1       1                 first_lines     0 every line, else lines 0..n-1
//   2       1                 flags           PF_ bits below
//   3       1                 first_column    0-based start of the window
//   4       1                 window_width    start positions, 0 to line end
//   5       1                 min_remaining   characters needed from a start
//   6       1                 colour          ColourAttribute of a match
//   7       record_length-7   codes           literals 01..EF; F0..FF + count
//
// The pattern list is pattern_count records back to back, pattern_bytes in
// all, with no alignment between records. Lists come from program files that
// anyone can edit, so every reader here checks a record before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace settings {

inline constexpr std::uint8_t PF_SKIP_BLANKS = 0x01;
inline constexpr std::uint8_t PF_HIDE = 0x02;
inline constexpr std::uint8_t PF_WHOLE_LINE = 0x04;
inline constexpr std::uint8_t PF_FOREGROUND_ONLY = 0x08;
inline constexpr std::uint8_t PF_CASE_SENSITIVE = 0x10;
inline constexpr std::uint8_t PF_ANCHORED = 0x20;
inline constexpr std::uint8_t PF_GRAPHICS = 0x40;
inline constexpr std::uint8_t PF_CONTINUE = 0x80;

inline constexpr std::size_t RECORD_HEADER_SIZE = 7;
inline constexpr std::size_t MIN_RECORD_LENGTH = 8;
inline constexpr std::size_t MAX_CODE_BYTES = 30;  // what the compiler writes
inline constexpr std::size_t MAX_RECORD_LENGTH = RECORD_HEADER_SIZE + MAX_CODE_BYTES;
inline constexpr std::size_t MAX_PATTERN_LIST_BYTES = 30 * MAX_RECORD_LENGTH;

// Codes. 0x01..0xEF are literal characters; 0xF0..0xFF are class codes, each
// followed by a count byte. A class code accepts a character whose class mask
// shares a bit with the code's low four bits.
inline constexpr std::uint8_t CODE_CLASS_FIRST = 0xF0;
inline constexpr std::uint8_t CODE_ANY = 0xF0;        // S: exactly n of anything
inline constexpr std::uint8_t CODE_DIGITS = 0xF1;     // D: 1..n digits
inline constexpr std::uint8_t CODE_LETTERS = 0xF2;    // L: 1..n letters
inline constexpr std::uint8_t CODE_ALNUM = 0xF3;      // A: 1..n letters or digits
inline constexpr std::uint8_t CODE_GRAPHICS = 0xF4;   // G: 1..n graphic characters
inline constexpr std::uint8_t CODE_NON_BLANK = 0xF8;  // N: 1..n non-blanks, or the line end

// Class masks of the characters of a line.
inline constexpr std::uint8_t CLASS_BLANK = 0x00;
inline constexpr std::uint8_t CLASS_DIGIT = 0x09;
inline constexpr std::uint8_t CLASS_LETTER = 0x0A;
inline constexpr std::uint8_t CLASS_GRAPHIC = 0x0C;
inline constexpr std::uint8_t CLASS_PUNCTUATION = 0x08;

constexpr bool is_class_code(std::uint8_t code) { return code >= CODE_CLASS_FIRST; }

// The class mask of one character.
constexpr std::uint8_t class_mask(std::uint8_t c) {
    if (c == 0x20 || c == 0x09)
        return CLASS_BLANK;
    if (c >= 0x30 && c <= 0x39)
        return CLASS_DIGIT;
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A))
        return CLASS_LETTER;
    if (c < 0x20 || c >= 0x7F)
        return CLASS_GRAPHIC;
    return CLASS_PUNCTUATION;
}

// One record as it stands in the list; codes points into the list's bytes.
struct PatternRecord {
    std::uint8_t record_length = 0;
    std::uint8_t first_lines = 0;
    std::uint8_t flags = 0;
    std::uint8_t first_column = 0;
    std::uint8_t window_width = 0;
    std::uint8_t min_remaining = 0;
    std::uint8_t colour = 0;
    std::span<const std::uint8_t> codes;
};

// The pattern list of a block: its bytes (pattern_bytes of them) and
// pattern_count.
struct PatternList {
    std::span<const std::uint8_t> bytes;
    std::uint16_t pattern_count = 0;
};

// True when codes is a sound code sequence: every class code has its count
// byte and no count is 0. (Literal 0x00 never occurs: it is the line end.)
inline bool codes_well_formed(std::span<const std::uint8_t> codes) {
    const std::size_t n = codes.size();
    bool bad = false;
    for (std::size_t i = 0; i < n;) {
        const bool class_code = is_class_code(codes[i]);
        const std::uint8_t count = (i + 1 < n) ? codes[i + 1] : 0;
        bad |= class_code && count == 0;
        i += class_code ? 2 : 1;
    }
    return !bad;
}

// Walks a pattern list record by record, in list order. It yields at most
// pattern_count records and never reads outside the list's bytes; it stops
// for good at the first malformed record (record_length below 8, running
// past the list, or codes that are not well formed).
class PatternListReader {
  public:
    explicit PatternListReader(const PatternList& list) : list_(list) {}

    // Fills record with the next record and returns true, or returns false at
    // the end of the list or at a malformed record.
    bool next(PatternRecord& record) {
        if (malformed_ || taken_ >= list_.pattern_count || offset_ >= list_.bytes.size())
            return false;
        const std::uint8_t* at = list_.bytes.data() + offset_;
        const std::uint8_t length = at[0];
        if (length < MIN_RECORD_LENGTH || length > list_.bytes.size() - offset_) {
            malformed_ = true;
            return false;
        }
        const std::span<const std::uint8_t> codes(at + RECORD_HEADER_SIZE, length - RECORD_HEADER_SIZE);
        if (!codes_well_formed(codes)) {
            malformed_ = true;
            return false;
        }
        record.record_length = length;
        record.first_lines = at[1];
        record.flags = at[2];
        record.first_column = at[3];
        record.window_width = at[4];
        record.min_remaining = at[5];
        record.colour = at[6];
        record.codes = codes;
        offset_ += length;
        ++taken_;
        return true;
    }

    // True when the walk stopped at a malformed record.
    bool stopped_at_malformed() const { return malformed_; }

  private:
    PatternList list_;
    std::size_t offset_ = 0;
    std::uint16_t taken_ = 0;
    bool malformed_ = false;
};

// Encodes a record (its header fields and codes) into out; record_length is
// taken from the codes, not from the record. Returns the bytes written, or 0
// when out is too small or the record would be longer than 255 bytes.
std::size_t write_pattern_record(const PatternRecord& record, std::span<std::uint8_t> out);

}  // namespace settings
