// Terminal input bytes -> BIOS key words.
//
// The terminal sends keys as bytes: characters as UTF-8, special keys as
// ECMA-48 sequences (CSI "ESC [", SS3 "ESC O", with xterm modifier
// parameters, and the rxvt and Linux console variants). The BIOS hands the
// programs one 16-bit key word per key instead: scan code in the high byte,
// character in the low byte. The decoder is pure: bytes and the time go in,
// key words come out, so every terminal's sequences are tested from a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace host {

// A lone ESC is the Escape key once this long has passed without a byte that
// could continue it; a quicker byte makes it part of a sequence or an Alt key.
constexpr std::uint64_t ESC_TIMEOUT_MS = 25;

// The first key found at the front of a byte string.
struct DecodeStep {
    std::size_t length = 0;  // bytes used; 0 when the bytes are an unfinished prefix
    bool has_key = false;    // false when the bytes used make no key (unknown sequence)
    std::uint16_t word = 0;  // the BIOS key word when has_key
};

// Decodes the first key of `bytes`. `enhanced` gives the grey cursor keys
// their E0h marker, as an enhanced keyboard's BIOS does. With `final` false an
// unfinished prefix (ESC, ESC [ 1 ;, a partial UTF-8 character) waits for more
// bytes (length 0); with `final` true it is decoded as it stands: a lone ESC
// is the Escape key, and the rest of an unfinished sequence is dropped.
// Empty input gives length 0.
DecodeStep decode_key(std::span<const std::uint8_t> bytes, bool enhanced, bool final);

// Keeps the bytes of an unfinished sequence between reads and applies the
// ESC timeout.
class KeyDecoder {
  public:
    explicit KeyDecoder(bool enhanced_keyboard) : enhanced_(enhanced_keyboard) {}

    // Adds bytes read at `now_ms`. Bytes still pending from a read more than
    // ESC_TIMEOUT_MS ago are decoded as they stand first, so an Escape pressed
    // long before a letter never turns into Alt+letter.
    void feed(std::span<const std::uint8_t> bytes, std::uint64_t now_ms);

    // Appends every key decoded so far to `out`, in order.
    void take_keys(std::uint64_t now_ms, std::vector<std::uint16_t>& out);

    // While the text shown is UTF-8, a typed character beyond ASCII goes in
    // as its UTF-8 bytes, one key each, so that it matches the text's bytes;
    // otherwise it becomes its code page 437 character (or nothing).
    void set_utf8_bytes(bool on) { utf8_bytes_ = on; }

    // Milliseconds until the pending bytes time out (0 when they already
    // have), or -1 when no bytes are pending: the wait to give poll().
    int timeout_ms(std::uint64_t now_ms) const;

  private:
    void decode_pending(bool final);

    bool enhanced_;
    bool utf8_bytes_ = false;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint16_t> ready_;
    std::uint64_t last_byte_ms_ = 0;
};

}  // namespace host
