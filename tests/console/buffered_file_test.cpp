/*
 * Exercises the buffered line reader over temporary files opened on an emulated DOS machine. A
 * file goes in through open_buffered, which ties a handle to a slot and a buffer.
 * read_buffered_line then hands out lines until end of file, seek_file moves the logical position,
 * and close_buffered gives the slot and buffer back. Fixed cases pin down line ends, the 4096-byte
 * buffer limit, seeking and failures. Two generators then compare pseudo-random files with
 * reference_lines, a model that applies the same rules to the whole byte string without any
 * buffer.
 */
#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace console;

namespace {

// The line-end rules stated on the byte stream, for comparison.
std::vector<std::string> reference_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // A line gets at most FILE_BUFFER_DATA bytes counted from its own start, not from fixed
        // blocks of the file. The window is never empty here, since pos is below the size.
        size_t window_end = std::min(pos + FILE_BUFFER_DATA, bytes.size());
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end != std::string::npos && end < window_end) {
            lines.push_back(bytes.substr(pos, end - pos));
            // The LF may lie just past the window. With 4095 letters before CR LF the CR is the
            // window's last byte, yet both bytes are taken and the line consumes 4097.
            bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
            pos = end + (crlf ? 2 : 1);
            continue;
        }
        size_t piece = window_end - pos;
        // With no line end in the window the whole piece becomes a line. A Ctrl-Z as its last byte
        // is left out of the text but still consumed: "abc" plus Ctrl-Z gives length 3 and moves
        // pos by 4. A Ctrl-Z elsewhere stays in the text.
        size_t length = bytes[window_end - 1] == '\x1a' ? piece - 1 : piece;
        lines.push_back(bytes.substr(pos, length));
        pos = window_end;
    }
    return lines;
}

// A machine, a FileSlot table and one file opened through it.
class BufferedFile : public ::testing::Test {
  protected:
    host::LinuxPc machine;
    // Must stay declared ahead of slots, which is built from it: members are initialised in the
    // order of declaration.
    uint8_t table[FILE_SLOT_TABLE_SIZE] = {};
    FileSlots slots{table};
    TempFolder dir;

    // Writes to the same name each time, so close the earlier handle before opening new contents.
    // CloseFreesSlotAndBuffer also relies on the name t.txt. The check is EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failed open the handle is still
    // returned.
    uint16_t open(const std::string& bytes) {
        std::string path = dir.write("t.txt", bytes);
        OpenResult r = open_buffered(machine, slots, path.c_str(), 0);
        EXPECT_TRUE(r.ok);
        return r.handle;
    }

    struct Line {
        std::string text;
        uint16_t consumed;
    };
    std::vector<Line> all_lines(uint16_t handle) {
        std::vector<Line> lines;
        // The bound turns a reader that never reports end of file into a failed comparison instead
        // of a hang.
        for (int guard = 0; guard < 100000; ++guard) {
            LineResult r = read_buffered_line(machine, slots, handle);
            if (r.end_of_file)
                break;
            // The text is copied because the result points into the file buffer, whose contents
            // change as reading goes on.
            lines.push_back({std::string(reinterpret_cast<const char*>(r.text), r.length), r.consumed});
        }
        return lines;
    }
    // Reads from the current logical position, so after a seek it gives the remaining lines, and
    // it leaves the handle at end of file.
    std::vector<std::string> texts(uint16_t handle) {
        std::vector<std::string> out;
        for (const Line& l : all_lines(handle))
            out.push_back(l.text);
        return out;
    }
    // Opens bytes and reads every line, comparing with reference_lines and
    // the bytes consumed with the file's length.
    void expect_reference_lines(const std::string& bytes) {
        uint16_t h = open(bytes);
        std::vector<Line> lines = all_lines(h);
        std::vector<std::string> expected = reference_lines(bytes);
        // Closed before the assertions, since a failing ASSERT returns at once and would leave the
        // slot taken for the files that follow.
        close_buffered(machine, slots, h);
        ASSERT_EQ(lines.size(), expected.size());
        size_t consumed = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].text, expected[i]) << "line " << i;
            consumed += lines[i].consumed;
        }
        // The sum covers line ends and dropped Ctrl-Z bytes too, so a byte skipped or counted
        // twice shows up even when the texts agree.
        EXPECT_EQ(consumed, bytes.size());
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// Consumed counts include the line end. In "LF CR is two ends" the bytes split as "ab" LF, CR,
// "cd", which gives 3, 1 and 2. A Ctrl-Z behind the last CR LF makes an empty line of its own that
// consumes 1.
TEST_F(BufferedFile, LineEndRules) {
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
        std::vector<uint16_t> consumed;
    } cases[] = {
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, {4, 4}},
        {"CR alone", "ab\rcd\r", {"ab", "cd"}, {3, 3}},
        {"lone LF ends a line too", "ab\ncd\n", {"ab", "cd"}, {3, 3}},
        {"LF CR is two ends", "ab\n\rcd", {"ab", "", "cd"}, {3, 1, 2}},
        {"last line without an end", "ab\r\nabc", {"ab", "abc"}, {4, 3}},
        {"Ctrl-Z behind the last letters", "abc\x1a", {"abc"}, {4}},
        {"Ctrl-Z after the last CR LF", "abc\r\n\x1a", {"abc", ""}, {5, 1}},
        {"empty lines", "\r\n\r\n", {"", ""}, {2, 2}},
        {"empty file", "", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t h = open(c.bytes);
        std::vector<Line> lines = all_lines(h);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i]);
            EXPECT_EQ(lines[i].consumed, c.consumed[i]);
        }
        close_buffered(machine, slots, h);
    }
}

TEST_F(BufferedFile, LongLinesAroundTheBufferSize) {
    std::string l4095(4095, 'a'), l4096(4096, 'b'), l5000(5000, 'c');
    uint16_t h = open(l4095 + "\r\n" + l4096 + "\r\n" + l5000 + "\r\nz\r\n");
    std::vector<Line> lines = all_lines(h);
    // Six lines from four: the 4096-byte line fills its window, so its CR LF is read as a separate
    // empty line, and the 5000-byte line splits into 4096 and 904.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, l4095);  // whole, the CR LF split across the refill
    EXPECT_EQ(lines[0].consumed, 4097);
    EXPECT_EQ(lines[1].text, l4096);  // without its line end
    EXPECT_EQ(lines[1].consumed, 4096);
    EXPECT_EQ(lines[2].text, "");  // the CR LF makes an empty line
    EXPECT_EQ(lines[3].text, std::string(4096, 'c'));
    EXPECT_EQ(lines[4].text, std::string(904, 'c'));
    EXPECT_EQ(lines[5].text, "z");
}

// The first line takes 7 bytes and the letters 4088, so the CR is byte 4096 and the LF comes with
// the next refill. If the pair were not joined, an empty fourth line would appear.
TEST_F(BufferedFile, CrLfSplitByARefillIsOneLineEnd) {
    // The first refill ends between the CR and the LF.
    uint16_t h = open("12345\r\n" + std::string(4088, 'y') + "\r\nnext\r\n");
    Lines got = texts(h);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], std::string(4088, 'y'));
    EXPECT_EQ(got[2], "next");
}

// The CR fills the last place of the buffer and the look for an LF behind it meets the end of the
// file. That must neither add an empty line nor count a byte that is not there.
TEST_F(BufferedFile, CrAtTheVeryEndOfTheFile) {
    uint16_t h = open(std::string(4095, 'q') + "\r");
    std::vector<Line> lines = all_lines(h);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].consumed, 4096);
}

// Checking for an LF means fetching the byte behind the CR. Here it is the "n" of the next line,
// which must still be delivered.
TEST_F(BufferedFile, CrBeforeAnotherByteAtTheBufferEndKeepsThatByte) {
    uint16_t h = open(std::string(4095, 'q') + "\rnext");
    Lines got = texts(h);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "next");
}

TEST_F(BufferedFile, LinesLieInPlaceInTheFileBuffer) {
    uint16_t h = open("first\r\nsecond\r\n");
    LineResult a = read_buffered_line(machine, slots, h);
    LineResult b = read_buffered_line(machine, slots, h);
    EXPECT_EQ(a.offset, FILE_BUFFER_HEADER);
    // "first" and its CR LF take 7 bytes, so the second line starts 7 further on in the same
    // buffer.
    EXPECT_EQ(b.offset, FILE_BUFFER_HEADER + 7);
    EXPECT_EQ(a.text, machine.memory(a.segment) + a.offset);
    EXPECT_EQ(slots.buffer_segment(find_slot(slots, static_cast<uint8_t>(h))), a.segment);
}

TEST_F(BufferedFile, SeekFromTheLogicalPosition) {
    uint16_t h = open("one\r\ntwo\r\nthree\r\n");
    read_buffered_line(machine, slots, h);
    // Method 1 with distance 0 asks for the position. The answer must be that of the next unread
    // line, not of the bytes already fetched into the buffer.
    pc::SeekResult at = seek_file(machine, slots, h, 1, 0);
    ASSERT_TRUE(at.ok());
    EXPECT_EQ(at.position, 5u);  // the second line's offset
    EXPECT_EQ(texts(h), (Lines{"two", "three"}));
    EXPECT_EQ(seek_file(machine, slots, h, 0, 10).position, 10u);
    EXPECT_EQ(texts(h), (Lines{"three"}));
    // The file is 17 bytes long, so 7 back from its end is 10, the start of "three".
    EXPECT_EQ(seek_file(machine, slots, h, 2, -7).position, 10u);
    EXPECT_EQ(seek_file(machine, slots, h, 1, -100).error, pc::DOS_SEEK_ERROR);
}

TEST_F(BufferedFile, RefusedSeekKeepsTheReaderWhereItWas) {
    const struct {
        uint8_t method;
        int64_t distance;
        pc::DosError error;
    } cases[] = {{1, -100, pc::DOS_SEEK_ERROR},
                 {2, -100, pc::DOS_SEEK_ERROR},
                 {0, -1, pc::DOS_SEEK_ERROR},
                 {3, 0, pc::DOS_INVALID_FUNCTION}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.method));
        uint16_t h = open("one\r\ntwo\r\nthree\r\n");
        // One line is read first so that unread lines wait in the buffer. A seek that dropped them
        // before finding out it was refused would lose "two".
        read_buffered_line(machine, slots, h);
        EXPECT_EQ(seek_file(machine, slots, h, c.method, c.distance).error, c.error);
        EXPECT_EQ(texts(h), (Lines{"two", "three"}));
        close_buffered(machine, slots, h);
    }
}

TEST_F(BufferedFile, TwentyFirstFileHasNoSlot) {
    std::string path = dir.write("a.txt", "a");
    for (int i = 0; i < FILE_SLOT_COUNT; ++i)
        ASSERT_TRUE(open_buffered(machine, slots, path.c_str(), 0).ok) << i;
    int handles_before = machine.open_file_count();
    OpenResult r = open_buffered(machine, slots, path.c_str(), 0);
    EXPECT_FALSE(r.ok);
    // 4 is the DOS code for too many open files. The handle count below shows that the refused
    // open keeps no DOS handle.
    EXPECT_EQ(r.error, 4);
    EXPECT_EQ(machine.open_file_count(), handles_before);
    EXPECT_TRUE(machine.dos_open(path.c_str(), 0).ok());  // DOS itself could open it
}

TEST_F(BufferedFile, FailedOpenLeavesNothingBehind) {
    OpenResult missing = open_buffered(machine, slots, dir.file("none").c_str(), 0);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, pc::DOS_FILE_NOT_FOUND);

    // 256 paragraphs are 4096 bytes, while the buffer also needs room for its header.
    host::LinuxPc small({.arena_paragraphs = 256});  // one paragraph short of a FileBuffer
    std::string path = dir.write("a.txt", "a");
    OpenResult no_memory = open_buffered(small, slots, path.c_str(), 0);
    EXPECT_FALSE(no_memory.ok);
    // This failure carries error 0, so a caller has to test ok and not the error code.
    EXPECT_EQ(no_memory.error, 0);
    EXPECT_EQ(small.open_file_count(), 0);
    // The table starts zeroed and a free slot holds handle 0, so finding 0 at index 0 shows that
    // the first slot is free.
    EXPECT_EQ(find_slot(slots, 0), 0);
}

TEST_F(BufferedFile, CloseFreesSlotAndBuffer) {
    uint16_t h = open("x");
    // Taken while the buffer is still allocated, so that the close has to make it grow.
    uint32_t free_before = machine.largest_free_paragraphs();
    EXPECT_EQ(close_buffered(machine, slots, h), 0);
    EXPECT_EQ(find_slot(slots, static_cast<uint8_t>(h)), -1);
    EXPECT_GT(machine.largest_free_paragraphs(), free_before);
    // Handle 0 would match a free slot, so it has to be refused; 6 is the DOS code for an invalid
    // handle.
    EXPECT_EQ(close_buffered(machine, slots, 0), 6);
    EXPECT_EQ(close_buffered(machine, slots, h), pc::DOS_INVALID_HANDLE);
    // A handle without a slot is still closed.
    pc::HandleResult plain = machine.dos_open(dir.file("t.txt").c_str(), 0);
    EXPECT_EQ(close_buffered(machine, slots, plain.handle), 0);
    EXPECT_EQ(machine.open_file_count(), 0);
}

TEST_F(BufferedFile, UnknownHandlesAndCorruptHeadersReadAsEndOfFile) {
    EXPECT_TRUE(read_buffered_line(machine, slots, 0).end_of_file);
    EXPECT_TRUE(read_buffered_line(machine, slots, 9).end_of_file);
    uint16_t h = open("good\r\n");
    uint8_t* buffer = machine.memory(slots.buffer_segment(find_slot(slots, static_cast<uint8_t>(h))));
    buffer[0] = 0xFF;  // unread count far beyond the buffer
    buffer[1] = 0xFF;
    LineResult r = read_buffered_line(machine, slots, h);
    // The count of 0xFFFF exceeds the data area and is not believed: the line is still read from
    // the file.
    ASSERT_FALSE(r.end_of_file);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.text), r.length), "good");
}

TEST(AllocateBytes, RoundsToParagraphsAndRefusesSixtyFourKilobyteParagraphs) {
    host::LinuxPc m;
    AllocateResult a = allocate_bytes(m, 4100);
    ASSERT_TRUE(a.ok);
    AllocateResult b = allocate_bytes(m, 1);
    // 4100 bytes round up to 257 paragraphs (4112 bytes), and the next block follows directly.
    EXPECT_EQ(b.segment, a.segment + 257);
    // Adding 15 to this size in 32 bits would wrap round to a tiny request, which must not
    // succeed.
    EXPECT_EQ(allocate_bytes(m, 0xFFFFFFFFu).error, 8);
    // Exactly 65536 paragraphs, one more than a 16-bit paragraph count can hold.
    EXPECT_EQ(allocate_bytes(m, 65536u * 16).error, 8);
    host::LinuxPc small({.arena_paragraphs = 16});
    EXPECT_EQ(allocate_bytes(small, 1000).error, pc::DOS_NOT_ENOUGH_MEMORY);
}

TEST_F(BufferedFile, RandomFilesFollowTheLineEndRules) {
    // A fixed seed gives the same files on each run, so the file number in a failure's trace is
    // enough to reproduce it.
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods.
        return seed >> 16;
    };
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', 'z'};
    for (int file = 0; file < 60; ++file) {
        size_t size = next() % 12000;
        // A chance of 1 makes each byte a CR, LF or Ctrl-Z; near 5000, lines often outgrow the
        // buffer.
        uint32_t line_chance = 1 + next() % 5000;  // some files have very long lines
        std::string bytes;
        for (size_t i = 0; i < size; ++i)
            bytes +=
                (next() % line_chance == 0) ? alphabet[2 + next() % 3] : alphabet[next() % 6 == 0 ? 1 : 0];
        SCOPED_TRACE(file);
        expect_reference_lines(bytes);
    }
}

// Short lines put line ends at every place within the reader's 64-byte
// steps (a CR as the step's last byte with its LF in the next step, a CR LF
// at the data area's end) and near the end of what the buffer holds.
TEST_F(BufferedFile, RandomShortLinesFollowTheLineEndRules) {
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const char ends[] = {'\r', '\n', '\x1a'};
    for (int file = 0; file < 80; ++file) {
        // 3000 to 16999 steps; a CR LF adds two bytes in one step, so the file can come out
        // longer.
        size_t size = 3000 + next() % 14000;
        uint32_t line_chance = 1 + next() % 140;
        std::string bytes;
        for (size_t i = 0; i < size; ++i) {
            if (next() % line_chance == 0) {
                bool crlf = next() % 2 == 0;
                // Half of the ends are forced pairs, as single picks would seldom put an LF right
                // behind a CR. When they do, the two count as one line end.
                bytes += crlf ? std::string("\r\n") : std::string(1, ends[next() % 3]);
            } else {
                bytes += static_cast<char>('a' + next() % 3);
            }
        }
        SCOPED_TRACE(file);
        expect_reference_lines(bytes);
    }
}
