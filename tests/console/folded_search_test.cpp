// The filtered search against the plain one (fold everything, then compare
// byte by byte) on random data and needles: letters of both cases, the
// bytes beside the letters that must not fold (@ [ ` {), bytes 80h-FFh, and
// needles of 1 to 40 bytes, many taken from the data with their case changed.
#include "console/folded_search.h"

#include "console/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace console;

namespace {

// Both strings come in by value, so the folding works on copies and the caller's needle and data
// keep their case for the filtered search that follows.
WindowHit plain_search(std::string text, std::string data) {
    upper_case_bytes(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    upper_case_bytes(reinterpret_cast<uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
    return find_in_window(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                          reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
}

// Only the needle is folded here. The data goes in as it stands, so a match on a letter of the
// other case shows that find_folded folds the data itself.
WindowHit filtered_search(std::string text, const std::string& data, SearchCompare compare) {
    upper_case_bytes(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
    return find_folded(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                       reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()),
                       compare);
}

// Cases 0 and 1 draw from just four letters, so needles made apart from the data still match now
// and then, and near misses are frequent. The default takes the remainders 4 and 5.
char random_byte(std::mt19937& random) {
    static const char odd[] = "@[`{ \r\n\t";
    switch (random() % 6) {
        case 0:
            return static_cast<char>('a' + random() % 4);
        case 1:
            return static_cast<char>('A' + random() % 4);
        case 2:
            // sizeof counts the ending zero byte too: 9 - 1 leaves the 8 listed characters.
            return odd[random() % (sizeof odd - 1)];
        case 3:
            return static_cast<char>(0x80 + random() % 128);
        default:
            return static_cast<char>('a' + random() % 26);
    }
}

std::string change_case(std::mt19937& random, std::string text) {
    // Flipping 20h turns 41h 'A' into 61h 'a' and back. The letter test is needed because the same
    // flip would turn '@' into a backquote, which the folding keeps apart.
    for (char& c : text)
        if (random() % 2 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = static_cast<char>(c ^ 0x20);
    return text;
}

TEST(FoldedSearch, FindsWhatThePlainSearchFinds) {
    // A fixed seed gives the same rounds in each run, so the round number in a failure message is
    // enough to repeat it.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string data(random() % 300, ' ');
        for (char& c : data)
            c = random_byte(random);
        std::string needle;
        std::size_t length = 1 + random() % (round % 10 == 0 ? 40 : 5);
        if (random() % 2 == 0 && data.size() >= length) {
            // The + 1 lets the needle end on the last data byte: 10 bytes and a length of 4 give
            // starts 0 to 6.
            needle = change_case(random, data.substr(random() % (data.size() - length + 1), length));
        } else {
            for (std::size_t i = 0; i < length; ++i)
                needle += random_byte(random);
        }
        WindowHit expected = plain_search(needle, data);
        for (SearchCompare compare : console::ALL_VECTOR_COMPARES) {
            // Compares this machine cannot run are skipped, not failed.
            if (!console::has_vector_compare(compare))
                continue;
            WindowHit got = filtered_search(needle, data, compare);
            ASSERT_EQ(got.found, expected.found) << "round " << round << " needle " << needle;
            if (expected.found) {
                ASSERT_EQ(got.position, expected.position) << "round " << round << " needle " << needle;
            }
        }
    }
}

TEST(FoldedSearch, FoldsOnlyTheLettersAToZ) {
    // 40h folds to nothing: "@" does not find a backquote, "[" not "{".
    EXPECT_FALSE(filtered_search("@", "`", SearchCompare::WIDEST).found);
    EXPECT_FALSE(filtered_search("[", "{", SearchCompare::WIDEST).found);
    // 81h and A1h differ only in bit 20h, as a letter pair does, yet must stay different.
    EXPECT_FALSE(filtered_search("\x81", "\xA1", SearchCompare::WIDEST).found);
    std::string data = std::string(100, 'a') + "xYz";
    WindowHit hit = filtered_search("XyZ", data, SearchCompare::WIDEST);
    EXPECT_TRUE(hit.found);
    EXPECT_EQ(hit.position, 100u);
}

}  // namespace
