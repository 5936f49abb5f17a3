/*
 * Turns the bytes a terminal sends into 16-bit key words for the modelled PC. New bytes join a
 * pending buffer, and decoding takes steps off its front, each telling how many bytes it used and
 * whether they made a key. An ESC may be a key by itself or the start of a sequence, so unfinished
 * bytes stay in the buffer until more arrive or ESC_TIMEOUT_MS has passed since the last ones;
 * then a final pass settles them as they are. Finished words wait in a second list until the
 * caller takes them, so it has to ask again after a pause even when nothing new was read.
 */
#include "host/terminal/key_decoder.h"

#include "host/terminal/cp437.h"
#include "pc/model/utf8_text.h"
#include "host/terminal/key_words.h"
#include "pc/key_table.h"

#include <array>

namespace host {

namespace {

constexpr std::uint8_t ESC = 0x1B;

// A sequence longer than this without its final byte is noise, not a key.
constexpr std::size_t MAX_SEQUENCE = 32;

// Length 0 asks for more bytes, so any other result must use at least one, or decode_pending()
// would stop at it again and again.
constexpr DecodeStep incomplete() { return {}; }
constexpr DecodeStep dropped(std::size_t length) { return {length, false, 0}; }
constexpr DecodeStep key(std::size_t length, std::uint16_t w) { return {length, true, w}; }

// Up to three numeric parameters of a CSI or SS3 sequence ("1;5", "27;2;97").
struct Params {
    // A parameter that was not sent reads as 0.
    std::array<unsigned, 3> value{};
    int count = 0;
    bool other = false;  // a private marker such as '?' or '>': not a key
};

// xterm sends modifiers as 1 + the sum of shift 1, alt 2, ctrl 4 (meta 8, taken as alt).
unsigned modifiers_of(unsigned parameter) {
    // 0 (not sent) and 1 both mean no modifier. 6 is 5 after the subtraction, shift and ctrl; 9 is
    // 8, which becomes Alt. The low three bits go on unchanged, so the MOD_ constants must use the
    // same values.
    if (parameter < 2)
        return 0;
    const unsigned bits = parameter - 1;
    return (bits & 7) | ((bits & 8) ? MOD_ALT : 0);
}

DecodeStep cursor(std::size_t length, CursorKey k, unsigned mods, bool enhanced) {
    return key(length, cursor_key_word(k, mods, enhanced));
}

// The keys of the "ESC [ number ~" family (and rxvt's ^ $ @ finals).
DecodeStep tilde_key(std::size_t length, unsigned number, unsigned mods, bool enhanced) {
    switch (number) {
        case 1:
        case 7:
            return cursor(length, CursorKey::Home, mods, enhanced);
        case 2:
            return cursor(length, CursorKey::Insert, mods, enhanced);
        case 3:
            return cursor(length, CursorKey::Delete, mods, enhanced);
        case 4:
        case 8:
            return cursor(length, CursorKey::End, mods, enhanced);
        case 5:
            return cursor(length, CursorKey::PageUp, mods, enhanced);
        case 6:
            return cursor(length, CursorKey::PageDown, mods, enhanced);
        // The numbers skip 16 and 22, so the amount taken off grows by one after each gap: 15 is
        // F5, 17 is F6, 21 is F10 and 23 is F11.
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return key(length, function_key_word(static_cast<int>(number - 10), mods));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return key(length, function_key_word(static_cast<int>(number - 11), mods));
        case 23:
        case 24:
            return key(length, function_key_word(static_cast<int>(number - 12), mods));
        // rxvt's shifted function keys F3 to F10.
        case 25:
        case 26:
            return key(length, function_key_word(static_cast<int>(number - 22), mods | MOD_SHIFT));
        // Gaps at 27 and 30 work the same way: 26 is F4, 28 is F5, 29 is F6 and 31 is F7.
        case 28:
        case 29:
            return key(length, function_key_word(static_cast<int>(number - 23), mods | MOD_SHIFT));
        case 31:
        case 32:
        case 33:
        case 34:
            return key(length, function_key_word(static_cast<int>(number - 24), mods | MOD_SHIFT));
        default:
            return dropped(length);  // 200~/201~ paste brackets and the rest
    }
}

// A key given by its character and modifiers (CSI u and xterm's
// "ESC [ 27 ; mods ; code ~").
DecodeStep coded_key(std::size_t length, unsigned code, unsigned mods) {
    if (code < 0x80)
        return key(length, char_key_word(static_cast<std::uint8_t>(code), mods));
    // Codes from 0x80 up are Unicode and need a place in the PC's set: U+00E9 becomes 0x82. Ctrl
    // is taken off for these, while Shift and Alt stay.
    const int cp = unicode_to_cp437(code);
    if (cp < 0)
        return dropped(length);
    return key(length, char_key_word(static_cast<std::uint8_t>(cp), mods & ~MOD_CTRL));
}

// Final letters shared by CSI and SS3: arrows, Home/End, F1-F4.
bool letter_key(std::uint8_t final_byte, std::size_t length, unsigned mods, bool enhanced, DecodeStep& out) {
    // `out` is written only when the result is true, so a caller can try the next family of keys
    // after a false.
    switch (final_byte) {
        case 'A':
            out = cursor(length, CursorKey::Up, mods, enhanced);
            return true;
        case 'B':
            out = cursor(length, CursorKey::Down, mods, enhanced);
            return true;
        case 'C':
            out = cursor(length, CursorKey::Right, mods, enhanced);
            return true;
        case 'D':
            out = cursor(length, CursorKey::Left, mods, enhanced);
            return true;
        case 'H':
            out = cursor(length, CursorKey::Home, mods, enhanced);
            return true;
        case 'F':
            out = cursor(length, CursorKey::End, mods, enhanced);
            return true;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            // 'P' to 'S' stand in a row, so 'P' gives 1 for F1 and 'S' gives 4 for F4.
            out = key(length, function_key_word(final_byte - 'P' + 1, mods));
            return true;
        default:
            return false;
    }
}

// rxvt's lower-case arrows: a..d after CSI are shifted, after SS3 with Ctrl.
bool rxvt_arrow(std::uint8_t final_byte, std::size_t length, unsigned mods, bool enhanced, DecodeStep& out) {
    if (final_byte < 'a' || final_byte > 'd')
        return false;
    // Only the letter is translated here; the caller has already put Shift or Ctrl into `mods`.
    return letter_key(static_cast<std::uint8_t>(final_byte - 'a' + 'A'), length, mods, enhanced, out);
}

// Reads digits and ';' from `i`; stops at the first other byte.
std::size_t read_params(std::span<const std::uint8_t> b, std::size_t i, Params& p) {
    // "1;5" gives the values 1 and 5 with a count of 2. ";5" gives 0 and 5, also with a count of
    // 2, so the modifier keeps its place when the first parameter is empty.
    bool in_number = false;
    for (; i < b.size() && i < MAX_SEQUENCE; ++i) {
        const std::uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (!in_number) {
                if (p.count < 3)
                    ++p.count;
                in_number = true;
            }
            // The first digit of a number has raised the count by now, so the index is never below
            // 0.
            unsigned& v = p.value[p.count - 1];
            // Further digits are ignored once the value has six, which keeps a long run of them
            // from overflowing.
            if (v < 100000)
                v = v * 10 + (c - '0');
        } else if (c == ';' || c == ':') {
            if (!in_number && p.count < 3)
                ++p.count;  // an empty parameter
            in_number = false;
        } else if (c >= 0x3C && c <= 0x3F) {
            p.other = true;  // '<' '=' '>' '?': a report, not a key
        } else {
            break;
        }
    }
    return i;
}

// `final` means that the wait is over: a bare ESC [ is then Alt+[, and a sequence that breaks off
// later is dropped rather than kept.
DecodeStep decode_csi(std::span<const std::uint8_t> b, bool enhanced, bool final) {
    // b[0] is ESC, b[1] is '['.
    if (b.size() == 2)
        return final ? key(2, char_key_word('[', MOD_ALT)) : incomplete();
    // Needs its own branch: the second '[' would otherwise count as the final byte, and the letter
    // after it would be typed as text.
    if (b[2] == '[') {  // Linux console: ESC [ [ A..E are F1..F5
        if (b.size() == 3)
            return final ? dropped(3) : incomplete();
        if (b[3] >= 'A' && b[3] <= 'E')
            return key(4, function_key_word(b[3] - 'A' + 1, 0));
        return dropped(4);
    }
    Params p;
    std::size_t i = read_params(b, 2, p);
    // Intermediate bytes (rxvt's '$' counts as a final after a number).
    while (i < b.size() && i < MAX_SEQUENCE && b[i] >= 0x20 && b[i] <= 0x2F && !(b[i] == '$' && p.count > 0))
        ++i;
    // Gives up the bytes read so far; whatever follows them is decoded afresh.
    if (i >= MAX_SEQUENCE)
        return dropped(i);
    if (i >= b.size())
        return final ? dropped(i) : incomplete();
    const std::uint8_t f = b[i];
    const std::size_t length = i + 1;
    // The odd byte itself stays in the buffer, since it may begin a key: ESC [ 1 and then another
    // ESC drops three bytes and leaves the new ESC in front. The range starts at '$' because rxvt
    // ends sequences with it.
    if (f < 0x24 || f > 0x7E)
        return dropped(i);  // not a final byte: drop what came before it
    if (p.other)
        return dropped(length);
    // ESC [ 1 ; 5 A has 5 as its second parameter, so it becomes Ctrl and Up with a length of 6.
    const unsigned mods = modifiers_of(p.count >= 2 ? p.value[1] : 0);
    DecodeStep out;
    if (letter_key(f, length, mods, enhanced, out))
        return out;
    if (rxvt_arrow(f, length, mods | MOD_SHIFT, enhanced, out))
        return out;
    switch (f) {
        case 'Z':
            return key(length, pc::WORD_SHIFT_TAB);
        case '~':
            // In this form the modifiers come second and the character last: 27;5;97 is Ctrl+A.
            // With fewer parameters 27 goes on to tilde_key(), which drops it.
            if (p.value[0] == 27 && p.count == 3)
                return coded_key(length, p.value[2], modifiers_of(p.value[1]));
            return tilde_key(length, p.value[0], mods, enhanced);
        case '^':
            return tilde_key(length, p.value[0], MOD_CTRL, enhanced);
        case '$':
            return tilde_key(length, p.value[0], MOD_SHIFT, enhanced);
        case '@':
            return tilde_key(length, p.value[0], MOD_CTRL | MOD_SHIFT, enhanced);
        case 'u':
            return coded_key(length, p.value[0], mods);
        default:
            return dropped(length);  // focus reports, keypad 5, unknown keys
    }
}

// Keypad keys in application mode: ESC O j..y and ESC O M, in the order of
// the characters they type.
DecodeStep keypad_key(std::uint8_t f, std::size_t length, bool enhanced) {
    // Indexed by the distance from 'j': 'p' is 6 further on and gives '0'.
    static constexpr char TYPED[] = "*+,-./0123456789";  // j to y
    std::uint8_t ch = 0;
    if (f == 'M')
        ch = '\r';
    else if (f >= 'j' && f <= 'y')
        ch = static_cast<std::uint8_t>(TYPED[f - 'j']);
    // Any other final byte leaves `ch` at 0. A word of 0 counts as no key, and the sequence is
    // dropped whole.
    const std::uint16_t word = keypad_word(ch, enhanced);
    return word != 0 ? key(length, word) : dropped(length);
}

// Has the same shape as decode_csi(), with keypad keys in place of the numbered ones. A bare ESC O
// becomes Alt+O on the final pass.
DecodeStep decode_ss3(std::span<const std::uint8_t> b, bool enhanced, bool final) {
    // b[0] is ESC, b[1] is 'O'.
    if (b.size() == 2)
        return final ? key(2, char_key_word('O', MOD_ALT)) : incomplete();
    // ESC O 5 P is read as one parameter, 5, and gives Ctrl+F1; with "1;5" there are two and the
    // second counts.
    Params p;
    const std::size_t i = read_params(b, 2, p);
    if (i >= MAX_SEQUENCE)
        return dropped(i);
    if (i >= b.size())
        return final ? dropped(i) : incomplete();
    const std::uint8_t f = b[i];
    const std::size_t length = i + 1;
    // Some terminals put the modifier straight after O ("ESC O 5 P"), others as "1;5".
    const unsigned mods = modifiers_of(p.count >= 2 ? p.value[1] : p.value[0]);
    DecodeStep out;
    if (letter_key(f, length, mods, enhanced, out))
        return out;
    if (rxvt_arrow(f, length, mods | MOD_CTRL, enhanced, out))
        return out;
    if (f < 0x20 || f > 0x7E)
        return dropped(i);
    return keypad_key(f, length, enhanced);
}

// Adds Alt to a key decoded from a sequence after a second ESC (rxvt's Alt+arrow).
std::uint16_t with_alt(std::uint16_t w, bool enhanced) {
    // A step carries only the finished word, so the key is found again by comparing it with each
    // key's plain word. A word that matches none is returned unchanged. Delete has to stay the
    // last CursorKey, or later ones would be missed.
    for (int k = 0; k <= static_cast<int>(CursorKey::Delete); ++k) {
        const auto ck = static_cast<CursorKey>(k);
        if (cursor_key_word(ck, 0, enhanced) == w)
            return cursor_key_word(ck, MOD_ALT, enhanced);
    }
    for (int n = 1; n <= 12; ++n) {
        if (function_key_word(n, 0) == w)
            return function_key_word(n, MOD_ALT);
    }
    return w;
}

DecodeStep decode_escape(std::span<const std::uint8_t> b, bool enhanced, bool final) {
    if (b.size() == 1)
        return final ? key(1, pc::WORD_ESCAPE) : incomplete();
    const std::uint8_t c = b[1];
    if (c == '[')
        return decode_csi(b, enhanced, final);
    if (c == 'O')
        return decode_ss3(b, enhanced, final);
    if (c == ESC) {
        // Two ESCs may still be the start of an Alt sequence. When the wait is over only the first
        // is used, and the second is decoded next as a key of its own.
        if (b.size() == 2)
            return final ? key(1, pc::WORD_ESCAPE) : incomplete();
        if (b[2] == '[' || b[2] == 'O') {
            // This goes one level deep at most, because the rest is known to start with ESC [ or
            // ESC O.
            const DecodeStep inner = decode_escape(b.subspan(1), enhanced, final);
            if (inner.length == 0)
                return incomplete();
            // ESC ESC [ A has an inner length of 3 and becomes Alt+Up with a length of 4. An inner
            // length of 2 is no full sequence, so the first ESC is then returned alone and the
            // rest is decoded again.
            if (inner.length > 2) {
                return inner.has_key ? key(inner.length + 1, with_alt(inner.word, enhanced))
                                     : dropped(inner.length + 1);
            }
        }
        return key(1, pc::WORD_ESCAPE);
    }
    // Terminals send Alt with a character as ESC and that character. Besides the printable ones,
    // Backspace, Tab and Enter are taken this way.
    if ((c >= 0x20 && c <= 0x7F) || c == 0x08 || c == 0x09 || c == 0x0D) {
        return key(2, char_key_word(c, MOD_ALT));
    }
    return key(1, pc::WORD_ESCAPE);  // the next byte starts a key of its own
}

// One UTF-8 character, strictly formed; invalid bytes are dropped one at a time.
DecodeStep decode_utf8(std::span<const std::uint8_t> b, bool final) {
    const std::uint8_t lead = b[0];
    std::size_t need;
    char32_t cp;
    // Narrower bounds after E0 and F0 refuse forms longer than needed, after ED the surrogates,
    // and after F4 anything above U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return dropped(1);
    }
    for (std::size_t i = 1; i < need; ++i) {
        if (i >= b.size())
            return final ? dropped(i) : incomplete();
        const std::uint8_t lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
        // Drops only the bytes that fitted; the one that did not may begin a character or a key
        // itself.
        if (b[i] < lo || b[i] > hi)
            return dropped(i);
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        cp = cp << 6 | (b[i] & 0x3F);
    }
    const int ch = unicode_to_cp437(cp);
    if (ch < 0)
        return dropped(need);
    return key(need, char_key_word(static_cast<std::uint8_t>(ch), 0));
}

}  // namespace

// Keeps no state between calls, so an unfinished key is decoded again from its first byte once
// more have arrived.
DecodeStep decode_key(std::span<const std::uint8_t> bytes, bool enhanced, bool final) {
    if (bytes.empty())
        return incomplete();
    const std::uint8_t c = bytes[0];
    if (c == ESC)
        return decode_escape(bytes, enhanced, final);
    if (c >= 0x80)
        return decode_utf8(bytes, final);
    return key(1, char_key_word(c, 0));
}

void KeyDecoder::decode_pending(bool final) {
    std::size_t used = 0;
    while (used < pending_.size()) {
        // In this mode a character beyond ASCII is not turned into one code page 437 byte: each of
        // its UTF-8 bytes becomes a key word, so a two-byte character gives two.
        if (utf8_bytes_ && pending_[used] >= 0x80) {
            const pc::Utf8Char c = pc::utf8_char(pending_.data() + used, pending_.size() - used);
            if (c.incomplete && !final)
                break;
            for (std::size_t k = 0; k < c.length; ++k)
                ready_.push_back(char_key_word(pending_[used + k], 0));
            // A length of 0 falls through to decode_key(), which still uses up or holds the byte.
            if (c.length > 0) {
                used += c.length;
                continue;
            }
        }
        const DecodeStep step = decode_key(std::span(pending_).subspan(used), enhanced_, final);
        // Leaves the unfinished bytes in the buffer. On a final pass decode_key() uses at least
        // one byte each time, so the buffer ends up empty.
        if (step.length == 0)
            break;
        if (step.has_key)
            ready_.push_back(step.word);
        used += step.length;
    }
    // Removed in one go after the loop, so `used` stays a valid offset while keys are being
    // decoded.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ms) {
    // Settles overdue bytes before the new ones join them; otherwise an Escape pressed a while ago
    // and a '[' typed now would be read as the start of a sequence. The subtraction is unsigned,
    // so the time passed in must not run backwards.
    if (!pending_.empty() && now_ms - last_byte_ms_ >= ESC_TIMEOUT_MS)
        decode_pending(true);
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    last_byte_ms_ = now_ms;
    decode_pending(false);
}

void KeyDecoder::take_keys(std::uint64_t now_ms, std::vector<std::uint16_t>& out) {
    // The passing of time alone can make a key here: an ESC that has waited long enough is decoded
    // as final even though no byte followed it.
    if (!pending_.empty())
        decode_pending(now_ms - last_byte_ms_ >= ESC_TIMEOUT_MS);
    out.insert(out.end(), ready_.begin(), ready_.end());
    ready_.clear();
}

// Made for use as a poll timeout: -1 when nothing is held, 0 when the held bytes are already due,
// otherwise the milliseconds left.
int KeyDecoder::timeout_ms(std::uint64_t now_ms) const {
    if (pending_.empty())
        return -1;
    const std::uint64_t due = last_byte_ms_ + ESC_TIMEOUT_MS;
    return now_ms >= due ? 0 : static_cast<int>(due - now_ms);
}

}  // namespace host
