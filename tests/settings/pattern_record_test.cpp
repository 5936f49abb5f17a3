/*
 * Covers the packed pattern records: sorting bytes into classes, walking a list and writing a
 * record. PatternListReader is given the bytes and a record count, and next fills one record at a
 * time until the count is used up, the bytes run out or a record is malformed. Only
 * stopped_at_malformed tells the last case from the other two, so it is asked after next has
 * returned false.
 */
#include "settings/pattern_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace settings;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Walks the whole list and returns the length of each record read, which shows how far the reader
// came. The malformed flag is fetched after the loop and only for callers that pass a pointer.
std::vector<std::uint8_t> lengths_walked(const Bytes& bytes, std::uint16_t count, bool* malformed = nullptr) {
    PatternListReader reader(PatternList{bytes, count});
    std::vector<std::uint8_t> lengths;
    PatternRecord r;
    while (reader.next(r))
        lengths.push_back(r.record_length);
    if (malformed)
        *malformed = reader.stopped_at_malformed();
    return lengths;
}
}  // namespace

TEST(PatternRecord, ClassMasksFollowTheTable) {
    EXPECT_EQ(class_mask(' '), CLASS_BLANK);
    EXPECT_EQ(class_mask('\t'), CLASS_BLANK);
    EXPECT_EQ(class_mask('0'), CLASS_DIGIT);
    EXPECT_EQ(class_mask('9'), CLASS_DIGIT);
    EXPECT_EQ(class_mask('A'), CLASS_LETTER);
    EXPECT_EQ(class_mask('z'), CLASS_LETTER);
    // Control bytes, 0x7F and everything sampled from 0x80 up share one class; tab lies among the
    // control bytes but counts as blank.
    for (int c : {0x01, 0x08, 0x0A, 0x1F, 0x7F, 0x80, 0xFF})
        EXPECT_EQ(class_mask(static_cast<std::uint8_t>(c)), CLASS_GRAPHIC) << c;
    // These are the first and last characters of the four ASCII runs around the digits and
    // letters.
    for (int c : {'!', '/', ':', '@', '[', '`', '{', '~'})
        EXPECT_EQ(class_mask(static_cast<std::uint8_t>(c)), CLASS_PUNCTUATION) << c;
}

TEST(PatternRecord, ReaderDecodesTheFieldsOfARecord) {
    // The first byte, 0x0B, is the length of the whole record: seven header bytes and 11 - 7 = 4
    // code bytes.
    const Bytes list{0x0B, 0x17, 0x00, 0x08, 0x01, 0x20, 0x7F, 0x20, 0xF0, 0x20, 0x20};
    PatternListReader reader(PatternList{list, 1});
    PatternRecord r;
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.record_length, 11);
    EXPECT_EQ(r.first_lines, 0x17);
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.first_column, 8);
    EXPECT_EQ(r.window_width, 1);
    EXPECT_EQ(r.min_remaining, 0x20);
    EXPECT_EQ(r.colour, 0x7F);
    EXPECT_EQ(Bytes(r.codes.begin(), r.codes.end()), (Bytes{0x20, 0xF0, 0x20, 0x20}));
    EXPECT_FALSE(reader.next(r));
    EXPECT_FALSE(reader.stopped_at_malformed());
}

TEST(PatternRecord, ReaderStopsAtTheFirstMalformedRecord) {
    // The shortest record that is accepted: seven header bytes and one code.
    const Bytes good{0x08, 0, 0, 0, 0, 1, 0x1E, 'a'};
    struct Case {
        const char* what;
        Bytes bad;
    };
    // Length 0 would leave the reader standing still, 7 leaves no room for a code, and 0x40
    // reaches beyond the list. The last two hold a code that needs a count byte, which is zero in
    // one and missing in the other.
    const std::vector<Case> cases = {
        {"length 0", {0x00}},
        {"length 7", {0x07, 0, 0, 0, 0, 1, 0x1E}},
        {"past the end", {0x40, 0, 0, 0, 0, 1, 0x1E, 'a'}},
        {"count 0", {0x09, 0, 0, 0, 0, 1, 0x1E, 0xF1, 0x00}},
        {"no count", {0x08, 0, 0, 0, 0, 1, 0x1E, 0xF8}},
    };
    for (const Case& k : cases) {
        // The good record behind the bad one shows that the reader stops there and does not skip
        // ahead, although the count of 3 would let it go on.
        Bytes list = good;
        list.insert(list.end(), k.bad.begin(), k.bad.end());
        list.insert(list.end(), good.begin(), good.end());
        bool malformed = false;
        EXPECT_EQ(lengths_walked(list, 3, &malformed), (std::vector<std::uint8_t>{8})) << k.what;
        EXPECT_TRUE(malformed) << k.what;
    }
}

TEST(PatternRecord, ReaderTakesNoMoreThanCountOrBytesAllow) {
    const Bytes list{0x08, 0, 0, 0, 0, 1, 0x1E, 'a', 0x09, 0, 0, 0, 0, 1, 0x1E, 0xF2, 3};
    EXPECT_EQ(lengths_walked(list, 0), (std::vector<std::uint8_t>{}));
    EXPECT_EQ(lengths_walked(list, 1), (std::vector<std::uint8_t>{8}));
    // The count allows 30 records, but the 17 bytes hold only 8 + 9, so the bytes end the walk.
    EXPECT_EQ(lengths_walked(list, 30), (std::vector<std::uint8_t>{8, 9}));
    EXPECT_EQ(lengths_walked(Bytes{}, 5), (std::vector<std::uint8_t>{}));
}

TEST(PatternRecord, WrittenRecordsReadBack) {
    const Bytes codes{'*', 0xF8, 4};
    PatternRecord r;
    r.first_lines = 3;
    r.flags = PF_CONTINUE | PF_SKIP_BLANKS;
    r.first_column = 2;
    r.window_width = 40;
    r.min_remaining = 1;
    r.colour = 0x0C;
    r.codes = codes;
    Bytes out(64, 0xAA);
    ASSERT_EQ(write_pattern_record(r, out), 10u);
    // The length byte 10 is worked out by the writer, 7 header bytes and 3 codes, as
    // r.record_length was never set. The 0xAA behind it shows that nothing is written past the
    // record.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 11), (Bytes{10, 3, 0x81, 2, 40, 1, 0x0C, '*', 0xF8, 4, 0xAA}));
    // One byte too small for the record, which gives 0 instead of a partial length.
    Bytes small(9);
    EXPECT_EQ(write_pattern_record(r, small), 0u);
}
