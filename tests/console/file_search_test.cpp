/*
 * Searches small and large temporary files through search_file and compares the hits with
 * hand-computed offsets or with std::string::find over a folded copy. The fixture writes the
 * bytes, opens them on an emulated PC, seeks to the start position and hands the handle over, so a
 * distance is relative to that position and not to the file's start. Much of the data is sized
 * around 65,535 bytes, where one read window ends and the next begins. The last two tests use
 * fixed seeds, so a failing round can be repeated.
 */
#include "host/linux/linux_pc.h"
#include "console/buffered_file.h"
#include "console/file_search.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <random>

#include "console/text.h"

using namespace console;

namespace {

class FileSearch : public ::testing::Test {
  protected:
    host::LinuxPc machine;
    TempFolder dir;

    // Each call overwrites the same s.txt, so no bytes from an earlier call remain in the file.
    // The handle is closed here, while the window memory is left to search_file, which
    // WindowIsFreedWhateverTheResult relies on.
    SearchResult search(const std::string& bytes, const char* text, int64_t from = 0) {
        std::string path = dir.write("s.txt", bytes);
        pc::HandleResult h = machine.dos_open(path.c_str(), 0);
        EXPECT_TRUE(h.ok());
        machine.dos_seek(h.handle, 0, from);
        SearchResult r = search_file(machine, h.handle, text);
        machine.dos_close(h.handle);
        return r;
    }
};

}  // namespace

TEST_F(FileSearch, FoldsOnlyTheLettersAToZ) {
    EXPECT_EQ(search("abc XyZ", "xyz").distance, 4u);
    EXPECT_TRUE(search("abc XyZ", "XYZ").found);
    EXPECT_FALSE(search("caf\xc9", "caf\xe9").found);     // bytes above 7Fh are not folded
    EXPECT_FALSE(search("a[b", "A{B").found);             // nor the neighbours of the letters
    EXPECT_TRUE(search("line\r\nnext", "e\r\nn").found);  // line ends are bytes like others
}

TEST_F(FileSearch, DistanceCountsFromTheStartPosition) {
    // The hit at offset 0 lies behind the start. The second one stands at offset 11, which is 10
    // bytes from offset 1.
    SearchResult r = search("needle hay needle", "NEEDLE", 1);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.distance, 10u);
}

TEST_F(FileSearch, HitStraddlingTheFirstWindowIsFound) {
    // The data area of the first window holds 65,535 - 2 bytes for "ab".
    const size_t first_window = 65535 - 2;
    // 65,532 dots put the "a" on the window's last byte, offset 65,532, and the "b" on the first
    // byte of the next read.
    std::string bytes(first_window - 1, '.');
    bytes += "ab";
    bytes += std::string(100, '.');
    SearchResult r = search(bytes, "ab");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.distance, first_window - 1);
}

TEST_F(FileSearch, HitsDeepInALargeFile) {
    std::string bytes(300000, 'x');
    bytes.replace(250000, 5, "Hello");
    SearchResult r = search(bytes, "hello");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.distance, 250000u);
    // "help" shares three letters with the text in the file, so a partial match must not count as
    // a hit.
    EXPECT_FALSE(search(bytes, "help").found);
}

TEST_F(FileSearch, TextLongerThanTheRestIsNotFoundEvenWithOldBytesAround) {
    // From offset 6 only "abc" remains; the window's older bytes would
    // complete "xyzabc" if the search looked behind the data it read.
    EXPECT_FALSE(search("xyzabc", "xyzabc", 6).found);
    EXPECT_FALSE(search("abc", "abcd").found);
    // A second window holds carried bytes plus a short read: the last
    // bytes of the carry must not combine with stale data behind them.
    std::string bytes(65535 - 4, '.');
    // The file is 65,535 bytes long. For the five letters of "abcde" the first window takes 65,530
    // bytes, which leaves a second read of only five: one dot and "abcd".
    bytes += "abcd";
    EXPECT_FALSE(search(bytes, "abcde").found);
    EXPECT_TRUE(search(bytes, "abcd").found);
}

TEST_F(FileSearch, WindowIsFreedWhateverTheResult) {
    uint32_t free_before = machine.largest_free_paragraphs();
    // One search hits and one misses, so both ways out must give the memory back.
    search("abc", "b");
    search("abc", "zz");
    EXPECT_EQ(machine.largest_free_paragraphs(), free_before);
}

TEST_F(FileSearch, NoWindowMemoryOrBadHandleIsNotFound) {
    // 800h paragraphs of 16 bytes are 32 KB, too little for a window of nearly 64 KB. The file
    // does hold an "a", so only the lack of memory can make this search fail.
    host::LinuxPc small({.arena_paragraphs = 0x800});
    std::string path = dir.write("s.txt", "abc");
    pc::HandleResult h = small.dos_open(path.c_str(), 0);
    EXPECT_FALSE(search_file(small, h.handle, "a").found);
    EXPECT_FALSE(search_file(machine, 99, "a").found);
    EXPECT_FALSE(search("abc", "").found);
}

TEST(FindInWindow, FirstWholeOccurrence) {
    auto find = [](const std::string& text, const std::string& data) {
        return find_in_window(
            reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
            reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
    };
    // At position 0 the third letter differs. The search must go on at position 1, inside the part
    // already compared, or it would miss this hit.
    EXPECT_EQ(find("aab", "aaab").position, 1u);
    EXPECT_EQ(find("ab", "ab").position, 0u);
    EXPECT_FALSE(find("abc", "ab").found);
    EXPECT_FALSE(find("bc", "abx").found);
    EXPECT_EQ(find("c", "abc").position, 2u);
}

TEST_F(FileSearch, AgreesWithAPlainSearchAcrossWindowEnds) {
    uint32_t seed = 99;
    auto next = [&seed] {
        // The shift leaves values from 0 to 65,535. In the files of about 131,070 bytes the
        // scattered letters therefore land in the first 65,536 bytes, and the tail loop covers the
        // end.
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const char letters[] = "abAB\r\n";
    for (int round = 0; round < 30; ++round) {
        // Sizes around one and two windows, where the overlaps matter.
        size_t size = (round % 2 ? 131070 : 65533) + next() % 9 - 4;
        // Sizes run from 65,529 to 65,537 in even rounds and from 131,066 to 131,074 in odd ones.
        // The filler "z" is never part of a searched text.
        std::string bytes(size, 'z');
        for (size_t i = size - 40; i < size; ++i)  // the tail varies most
            bytes[i] = letters[next() % 6];
        for (int k = 0; k < 30; ++k)
            bytes[next() % size] = letters[next() % 6];
        std::string text;
        // One to four letters are taken from the first four entries, so the text holds a, b, A or
        // B but no line end.
        for (size_t n = 1 + next() % 4; n > 0; --n)
            text += letters[next() % 4];
        size_t from = next() % 3 == 0 ? next() % 5000 : 0;
        // Cutting off the first `from` bytes makes find count from the start position, as
        // search_file does.
        std::string folded = bytes.substr(from), wanted = text;
        for (char& c : folded)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        for (char& c : wanted)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        size_t expected = folded.find(wanted);
        SCOPED_TRACE(round);
        SearchResult r = search(bytes, text.c_str(), static_cast<int64_t>(from));
        ASSERT_EQ(r.found, expected != std::string::npos) << text;
        if (r.found) {
            EXPECT_EQ(r.distance, expected);
        }
    }
}

// The whole search against a plain one over the folded file: random files
// with needles put across the windows' ends, in both cases, among bytes
// 80h-FFh.
TEST_F(FileSearch, FindsWhatAPlainSearchOfTheWholeFileFinds) {
    std::mt19937 random(9);
    for (int round = 0; round < 12; ++round) {
        std::string bytes(140000 + random() % 5000, ' ');
        // About a third of the bytes are 80h-FFh and the rest are a to c, so a short needle may
        // also occur ahead of the place chosen below.
        for (char& c : bytes)
            c = static_cast<char>(random() % 3 == 0 ? 0x80 + random() % 128 : 'a' + random() % 3);
        std::string needle;
        for (std::size_t i = 0, length = 1 + random() % 30; i < length; ++i)
            needle += static_cast<char>('a' + random() % 6);
        // For a needle of 10 letters this gives offsets from 65,523 to 65,534, around the end of
        // the first window's data at 65,525.
        std::size_t at = 65535 - needle.size() - random() % 3 + random() % needle.size();
        std::string placed = needle;
        for (char& c : placed)
            c = random() % 2 ? static_cast<char>(c - 32) : c;
        // Every third round places no needle, so misses can occur as well.
        if (round % 3 != 2)
            bytes.replace(at, placed.size(), placed);
        std::string folded = bytes;
        std::string folded_needle = needle;
        upper_case_bytes(reinterpret_cast<uint8_t*>(folded.data()), static_cast<uint32_t>(folded.size()));
        upper_case_bytes(reinterpret_cast<uint8_t*>(folded_needle.data()),
                         static_cast<uint32_t>(needle.size()));
        std::size_t expected = folded.find(folded_needle);
        SearchResult r = search(bytes, needle.c_str());
        ASSERT_EQ(r.found, expected != std::string::npos) << round;
        if (r.found) {
            EXPECT_EQ(r.distance, expected) << round;
        }
    }
}
