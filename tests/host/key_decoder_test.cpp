/*
 * Checks the decoding of terminal bytes into 16-bit key words, with the scan code normally in the
 * high byte and the character in the low one. CASES pairs byte strings with the words expected on
 * both keyboards, and each string is decoded in one read and again byte by byte, since the place
 * where a read cuts a sequence must not matter. Later tests cover the ESC timeout, the single step
 * decode_key and random input. Time is a plain number passed in by the test: feed takes the
 * arrival time of its bytes, and take_keys appends the words that are settled at the time it is
 * given.
 */
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::uint16_t>;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Feeds all bytes at once, then lets the ESC timeout pass.
Words decode_whole(const std::string& input, bool enhanced) {
    host::KeyDecoder d(enhanced);
    Words out;
    auto b = bytes_of(input);
    d.feed(b, 1000);
    // Exactly ESC_TIMEOUT_MS after the feed, a prefix that was still waiting is settled: "\x1b["
    // becomes 1A00h, Alt with the bracket, and a lone 1Bh becomes 011Bh.
    d.take_keys(1000 + host::ESC_TIMEOUT_MS, out);
    return out;
}

// Feeds one byte per read, 1 ms apart, taking keys after each.
Words decode_bytewise(const std::string& input, bool enhanced) {
    host::KeyDecoder d(enhanced);
    Words out;
    std::uint64_t now = 1000;
    for (unsigned char c : input) {
        std::uint8_t b[1] = {c};
        d.feed(b, now);
        d.take_keys(now, out);
        // The step has to stay small against ESC_TIMEOUT_MS, or sequences would be cut by the
        // clock instead of by the reads.
        ++now;
    }
    // Settles a prefix left at the end of the input, such as a lone ESC, which no further byte
    // will complete.
    d.take_keys(now + host::ESC_TIMEOUT_MS, out);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    Words words;     // 84-key keyboard
    Words enhanced;  // enhanced keyboard; empty = same as words
};

// Enhanced words mostly differ by E0h in the low byte, as 7700h and 77E0h for Ctrl+Home; keypad
// Enter has it in the high byte, E00Dh against 1C0Dh. A literal is split where a hex escape would
// swallow a following hex digit, as in "\x1b" "f". In the last row ESC, the bracket and 30 digits
// make up the 32 bytes, which leaves "11A" to be read as typed.
const Case CASES[] = {
    // Characters and the keys the US layout types them with.
    {"letters", "aZ", {0x1E61, 0x2C5A}, {}},
    {"digits and shifted digits", "1!@0", {0x0231, 0x0221, 0x0340, 0x0B30}, {}},
    {"punctuation", "~`/?\\", {0x297E, 0x2960, 0x352F, 0x353F, 0x2B5C}, {}},
    {"space", " ", {0x3920}, {}},
    {"enter esc backspace tab", "\r\x7f\t", {0x1C0D, 0x0E08, 0x0F09}, {}},
    {"ctrl-h as backspace", "\x08", {0x0E08}, {}},
    {"ctrl letters", std::string("\x01\x03\x1a", 3), {0x1E01, 0x2E03, 0x2C1A}, {}},
    {"ctrl-at", std::string("\x00", 1), {0x0300}, {}},
    {"lone escape", "\x1b", {0x011B}, {}},
    {"shift tab", "\x1b[Z", {0x0F00}, {}},
    // UTF-8 typed characters become their CP437 codes, scan code 0.
    {"utf8 e acute", "\xc3\xa9", {0x0082}, {}},
    {"utf8 box drawing", "\xe2\x95\x94", {0x00C9}, {}},
    {"utf8 alpha is 224", "\xce\xb1", {0x00E0}, {}},
    {"utf8 not in cp437 dropped",
     "\xe2\x82\xac"
     "a",
     {0x1E61},
     {}},
    {"invalid utf8 dropped",
     "\xff\xc3(\x80"
     "b",
     {0x0A28, 0x3062},
     {}},
    {"overlong utf8 dropped", "\xc0\xaf\xe0\x80\xaf", {}, {}},
    {"utf8 4-byte dropped", "\xf0\x9f\x98\x80", {}, {}},
    // CSI cursor keys, with and without the enhanced keyboard's E0 marker.
    {"arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {0x4800, 0x5000, 0x4D00, 0x4B00},
     {0x48E0, 0x50E0, 0x4DE0, 0x4BE0}},
    {"home end tilde", "\x1b[1~\x1b[4~", {0x4700, 0x4F00}, {0x47E0, 0x4FE0}},
    {"home end letters", "\x1b[H\x1b[F", {0x4700, 0x4F00}, {0x47E0, 0x4FE0}},
    {"ins del", "\x1b[2~\x1b[3~", {0x5200, 0x5300}, {0x52E0, 0x53E0}},
    {"page up down", "\x1b[5~\x1b[6~", {0x4900, 0x5100}, {0x49E0, 0x51E0}},
    {"rxvt home end", "\x1b[7~\x1b[8~", {0x4700, 0x4F00}, {0x47E0, 0x4FE0}},
    {"ctrl end xterm", "\x1b[1;5F", {0x7500}, {0x75E0}},
    {"ctrl home xterm", "\x1b[1;5H", {0x7700}, {0x77E0}},
    {"ctrl end tilde", "\x1b[4;5~\x1b[8;5~", {0x7500, 0x7500}, {0x75E0, 0x75E0}},
    {"ctrl end rxvt", "\x1b[8^", {0x7500}, {0x75E0}},
    {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", {0x7300, 0x7400}, {0x73E0, 0x74E0}},
    {"ctrl page keys", "\x1b[5;5~\x1b[6;5~", {0x8400, 0x7600}, {0x84E0, 0x76E0}},
    {"shift arrow same as arrow", "\x1b[1;2A", {0x4800}, {0x48E0}},
    {"alt arrows", "\x1b[1;3A\x1b[1;3B", {0x9800, 0xA000}, {}},
    {"rxvt shift arrows", "\x1b[a\x1b[d", {0x4800, 0x4B00}, {0x48E0, 0x4BE0}},
    // SS3: application cursor keys, F1-F4.
    {"ss3 arrows", "\x1bOA\x1bOD", {0x4800, 0x4B00}, {0x48E0, 0x4BE0}},
    {"ss3 home end", "\x1bOH\x1bOF", {0x4700, 0x4F00}, {0x47E0, 0x4FE0}},
    {"f1 to f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0x3B00, 0x3C00, 0x3D00, 0x3E00}, {}},
    {"rxvt ctrl arrows", "\x1bOd\x1bOc", {0x7300, 0x7400}, {0x73E0, 0x74E0}},
    {"keypad enter", "\x1bOM", {0x1C0D}, {0xE00D}},
    {"keypad digits", "\x1bOp\x1bOy\x1bOj", {0x5230, 0x4939, 0x372A}, {}},
    // F5-F12 and modified function keys.
    {"f5 to f10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400},
     {}},
    {"f11 f12", "\x1b[23~\x1b[24~", {0x8500, 0x8600}, {}},
    {"old xterm f1 f5", "\x1b[11~\x1b[15~", {0x3B00, 0x3F00}, {}},
    {"modified f keys", "\x1b[1;2P\x1b[15;5~\x1b[21;3~", {0x5400, 0x6200, 0x7100}, {}},
    {"ss3 modified f1", "\x1bO5P", {0x5E00}, {}},
    {"rxvt shift f3", "\x1b[25~", {0x5600}, {}},
    {"linux console f1 f5", "\x1b[[A\x1b[[E", {0x3B00, 0x3F00}, {}},
    // Alt with a character.
    {"alt letters",
     "\x1b"
     "f\x1b"
     "F\x1bl\x1bp\x1bt",
     {0x2100, 0x2100, 0x2600, 0x1900, 0x1400},
     {}},
    {"alt digits",
     "\x1b"
     "1\x1b"
     "0\x1b=",
     {0x7800, 0x8100, 0x8300},
     {}},
    {"alt bracket and O by timeout", "\x1b[", {0x1A00}, {}},
    {"alt backspace", "\x1b\x7f", {0x0E00}, {}},
    {"rxvt alt arrow", "\x1b\x1b[A", {0x9800}, {}},
    {"double escape", "\x1b\x1b", {0x011B, 0x011B}, {}},
    {"escape then control byte", "\x1b\x01", {0x011B, 0x1E01}, {}},
    {"escape then utf8", "\x1b\xc3\xa9", {0x011B, 0x0082}, {}},
    // CSI u and modifyOtherKeys.
    {"csi u ctrl a and alt f", "\x1b[97;5u\x1b[102;3u", {0x1E01, 0x2100}, {}},
    {"modify other keys", "\x1b[27;5;97~", {0x1E01}, {}},
    // Sequences that are no keys are dropped whole.
    {"focus and paste markers", "\x1b[I\x1b[O\x1b[200~x\x1b[201~", {0x2D78}, {}},
    {"private reports", "\x1b[?1;2c\x1b[>0;1c", {}, {}},
    {"unknown tilde", "\x1b[99~", {}, {}},
    {"unfinished csi then key", "\x1b[1;\x1b[A", {0x4800}, {0x48E0}},
    {"unfinished csi at timeout", "\x1b[1;5", {}, {}},
    // A sequence is cut after 32 bytes; the bytes after them are read as typed.
    {"overlong csi", "\x1b[" + std::string(32, '1') + "A", {0x0231, 0x0231, 0x1E41}, {}},
};

TEST(KeyDecoder, DecodesEverySequenceWholeAndByteByByte) {
    for (const Case& c : CASES) {
        for (bool enhanced : {false, true}) {
            // An empty enhanced list falls back to words, so a row cannot state that only the
            // enhanced keyboard gives no key.
            const Words& expected = (enhanced && !c.enhanced.empty()) ? c.enhanced : c.words;
            EXPECT_EQ(decode_whole(c.bytes, enhanced), expected) << c.name << (enhanced ? " (enhanced)" : "");
            EXPECT_EQ(decode_bytewise(c.bytes, enhanced), expected)
                << c.name << " byte by byte" << (enhanced ? " (enhanced)" : "");
        }
    }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
    host::KeyDecoder d(false);
    Words out;
    std::uint8_t esc[1] = {0x1B};
    d.feed(esc, 100);
    d.take_keys(100 + host::ESC_TIMEOUT_MS - 1, out);
    EXPECT_TRUE(out.empty());
    // The ESC came at 100, so at 110 ten milliseconds of its wait are used up. Once it has been
    // taken nothing is pending, and the answer is -1.
    EXPECT_EQ(d.timeout_ms(110), static_cast<int>(host::ESC_TIMEOUT_MS) - 10);
    d.take_keys(100 + host::ESC_TIMEOUT_MS, out);
    EXPECT_EQ(out, Words{0x011B});
    EXPECT_EQ(d.timeout_ms(200), -1);
}

TEST(KeyDecoder, EscapeLongBeforeALetterIsNotAlt) {
    host::KeyDecoder d(false);
    Words out;
    std::uint8_t esc[1] = {0x1B}, f[1] = {'f'};
    d.feed(esc, 100);
    // The gap is judged by the arrival times given to feed, not by when take_keys runs: both bytes
    // are taken in one call at 200, yet they stay Escape and a plain f, 2166h.
    d.feed(f, 100 + host::ESC_TIMEOUT_MS + 5);  // nobody asked for keys in between
    d.take_keys(200, out);
    EXPECT_EQ(out, (Words{0x011B, 0x2166}));
}

TEST(KeyDecoder, EscapeSoonBeforeALetterIsAlt) {
    host::KeyDecoder d(false);
    Words out;
    std::uint8_t esc[1] = {0x1B}, f[1] = {'f'};
    d.feed(esc, 100);
    d.feed(f, 110);
    // Asked at the very moment the f arrives: Alt+F, 2100h, is complete with its second byte and
    // needs no timeout.
    d.take_keys(110, out);
    EXPECT_EQ(out, Words{0x2100});
}

TEST(KeyDecoder, StepReportsUnfinishedPrefixes) {
    const std::uint8_t csi[] = {0x1B, '[', '1', ';'};
    // Length 0 tells the caller to keep the bytes and wait for more.
    EXPECT_EQ(host::decode_key(csi, false, false).length, 0u);
    // With no bytes there is nothing to use up, so the length is 0 even when the last argument
    // says that waiting is over.
    EXPECT_EQ(host::decode_key({}, false, true).length, 0u);
    const std::uint8_t utf[] = {0xE2, 0x95};
    EXPECT_EQ(host::decode_key(utf, false, false).length, 0u);
    // The last argument is now true, so the cut character E2 95 is used up without giving a key; a
    // length of 0 here would leave a caller stuck on the same bytes.
    const host::DecodeStep s = host::decode_key(utf, false, true);
    EXPECT_GT(s.length, 0u);
    EXPECT_FALSE(s.has_key);
}

// Random bytes never crash, never hang, and are always used up once the
// timeout has passed; no key word is the empty word 0000h (Ctrl+Break),
// which no terminal byte types.
TEST(KeyDecoder, RandomBytesAreAlwaysConsumed) {
    // The fixed seed gives the same bytes in each run, so the round number in a failure message is
    // enough to repeat it.
    std::mt19937 rng(12345);
    // Bytes that start, continue or end sequences and UTF-8 characters. About two draws in three
    // come from here, because evenly random bytes would seldom form a sequence.
    const std::uint8_t alphabet[] = {0x1B, '[',  'O',  ';',  '1',  '5',  '~',  'A',
                                     'P',  0xC3, 0xA9, 0xE2, 0x95, 0xFF, 0x00, 'x'};
    for (int round = 0; round < 2000; ++round) {
        host::KeyDecoder d(round % 2 == 1);
        const int length = static_cast<int>(rng() % 64);
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < length; ++i) {
            bytes.push_back(rng() % 3 == 0 ? static_cast<std::uint8_t>(rng())
                                           : alphabet[rng() % sizeof alphabet]);
        }
        Words out;
        std::size_t at = 0;
        std::uint64_t now = 0;
        while (at < bytes.size()) {
            // Reads of 1 to 5 bytes, with the clock moving on by 0 to 39 ms after each, put the
            // cuts and pauses at changing places inside sequences.
            const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + rng() % 5);
            d.feed(std::span(bytes).subspan(at, n), now);
            d.take_keys(now, out);
            at += n;
            now += rng() % 40;
        }
        // now is never earlier than the last feed, so by this time the full wait has passed for
        // whatever is left, and timeout_ms must report that nothing is pending.
        d.take_keys(now + host::ESC_TIMEOUT_MS, out);
        ASSERT_EQ(d.timeout_ms(now + host::ESC_TIMEOUT_MS), -1) << "round " << round;
        // The alphabet contains 00h, which typed alone must come out as 0300h, as in the ctrl-at
        // case.
        for (std::uint16_t w : out)
            ASSERT_NE(w, 0) << "round " << round;
    }
}

}  // namespace
