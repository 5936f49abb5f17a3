// The find pattern on the host's engine: lines matched one by one in a
// block of whole lines (CR LF, CR and LF ends), the anchors at each line's
// ends, case folding by the text's kind, and patterns it refuses.
#include <gtest/gtest.h>

#include <string>

#include "pc/model/pattern_engine.h"

namespace pc {
namespace {

struct Case {
    const char* pattern;
    bool fold_case;
    bool utf8;
    std::string lines;
    std::uint32_t from;
    int begin;  // -1: no match
    int end;
};

PatternMatch find(const Case& c, PatternEngine& engine) {
    PatternOptions options;
    options.fold_case = c.fold_case;
    options.utf8 = c.utf8;
    const std::string pattern = c.pattern;
    EXPECT_EQ(engine.compile(reinterpret_cast<const std::uint8_t*>(pattern.data()),
                             static_cast<std::uint32_t>(pattern.size()), options),
              PatternStatus::READY)
        << pattern;
    return engine.find(reinterpret_cast<const std::uint8_t*>(c.lines.data()),
                       static_cast<std::uint32_t>(c.lines.size()), c.from);
}

TEST(PatternEngine, MatchesEachLineOnItsOwn) {
    const Case cases[] = {
        {"b$", false, false, "ab\r\nb", 0, 1, 2},      // $ before CR LF
        {"b$", false, false, "abc\rb", 0, 4, 5},       // a lone CR ends a line, the last needs no end
        {"^b", false, false, "ab\rb", 0, 3, 4},        // ^ after a lone CR
        {"^b", false, false, "ab\nab\r\nb", 0, 7, 8},  // never in a line's middle
        {"^$", false, false, "a\r\n\r\nb", 0, 3, 3},   // the empty line between two CR LF, not inside one
        {"a.*b", false, false, "a\nb a\rb xaxb", 0, 9, 12},  // no match reaches into the next line
        {"a[^x]*b", false, false, "a\r\nb", 0, -1, 0},
        {"\\Ab", false, false, "ab\r\nbc", 0, 4, 5},  // \A and \z are the line's ends too
        {"id=1[0-9]+ took", false, false, "id=1 took\nid=123 took", 0, 10, 21},
        {"ERROR|FATAL", false, false, "error\nok FATAL", 0, 9, 14},
        {"[0-9]{4}-[0-9]{2}", false, false, "x 2026-1\n2026-12", 0, 9, 16},
        {"^ab", false, false, "ab ab", 1, -1, 0},  // from the middle of a line, ^ is behind
        {"ab", false, false, "ab ab", 1, 3, 5},
        {"x*", false, false, "ab", 2, 2, 2},  // an empty match at the line's end
        {"error", true, false, "ERROR", 0, 0, 5},
        {"\xE9", true, false, "\xC9\xE9", 0, 1, 2},  // in code page 437 only a to z fold
        {"[\xE9]x", true, false, "\xE9X", 0, 0, 2},
        {"brûlée", true, true, "BRÛLÉE", 0, 0, 8},  // Unicode simple case folding in UTF-8
        {"BRÛLÉE", true, true, "crème brûlée", 0, 7, 15},
    };
    PatternEngine engine;
    for (const Case& c : cases) {
        const PatternMatch match = find(c, engine);
        EXPECT_EQ(match.found, c.begin >= 0) << c.pattern << " in " << c.lines;
        if (match.found && c.begin >= 0) {
            EXPECT_EQ(match.begin, static_cast<std::uint32_t>(c.begin)) << c.pattern << " in " << c.lines;
            EXPECT_EQ(match.end, static_cast<std::uint32_t>(c.end)) << c.pattern << " in " << c.lines;
        }
    }
}

TEST(PatternEngine, HostilePatternsRunInLinearTimeOrAreRefused) {
    PatternEngine engine;
    const std::string nested_star = "(a*)*b";
    ASSERT_EQ(engine.compile(reinterpret_cast<const std::uint8_t*>(nested_star.data()), 6, {}),
              PatternStatus::READY);
    const std::string a_line(1 << 20, 'a');
    EXPECT_FALSE(engine.find(reinterpret_cast<const std::uint8_t*>(a_line.data()), 1 << 20, 0).found);
    const std::string deep = std::string(1000, '(') + "a" + std::string(1000, ')');
    const PatternStatus deep_status = engine.compile(reinterpret_cast<const std::uint8_t*>(deep.data()),
                                                     static_cast<std::uint32_t>(deep.size()), {});
    EXPECT_TRUE(deep_status == PatternStatus::READY || deep_status == PatternStatus::TOO_LARGE);
}

TEST(PatternEngine, RefusedPatternsSayWhyAndKeepThePatternInForce) {
    struct Refused {
        std::string pattern;
        bool utf8;
        PatternStatus status;
    };
    const Refused refused[] = {
        {"(ab", false, PatternStatus::MISSING_PAREN},
        {"ab)", false, PatternStatus::MISSING_PAREN},
        {"[ab", false, PatternStatus::MISSING_BRACKET},
        {"\\", false, PatternStatus::BAD_ESCAPE},
        {"a\\i", false, PatternStatus::BAD_ESCAPE},
        {"*a", false, PatternStatus::BAD_REPEAT},
        {"a**", false, PatternStatus::BAD_REPEAT},
        {"a{1001}", false, PatternStatus::BAD_REPEAT},
        {"[z-a]", false, PatternStatus::BAD_CLASS},
        {"[[:nothing:]]", false, PatternStatus::BAD_CLASS},
        {"\xFF", true, PatternStatus::BAD_TEXT},
        {"((a{100}){100}){100}", false, PatternStatus::BAD_REPEAT},  // more than 1,000 repeats in all
        {"\\pL{1000}", true, PatternStatus::TOO_LARGE},
    };
    PatternEngine engine;
    ASSERT_EQ(engine.compile(reinterpret_cast<const std::uint8_t*>("kept"), 4, {}), PatternStatus::READY);
    for (const Refused& r : refused) {
        PatternOptions options;
        options.utf8 = r.utf8;
        EXPECT_EQ(engine.compile(reinterpret_cast<const std::uint8_t*>(r.pattern.data()),
                                 static_cast<std::uint32_t>(r.pattern.size()), options),
                  r.status)
            << r.pattern;
    }
    const std::string text = "it is kept";
    EXPECT_EQ(engine.find(reinterpret_cast<const std::uint8_t*>(text.data()), 10, 0).begin, 6u);
}

TEST(PatternEngine, ALiteralTextHasNoSpecialCharacters) {
    PatternEngine engine;
    PatternOptions options;
    options.literal = true;
    ASSERT_EQ(engine.compile(reinterpret_cast<const std::uint8_t*>("a.b("), 4, options),
              PatternStatus::READY);
    const std::string text = "axb( a.b(";
    const PatternMatch match = engine.find(reinterpret_cast<const std::uint8_t*>(text.data()), 9, 0);
    EXPECT_TRUE(match.found);
    EXPECT_EQ(match.begin, 5u);
}

}  // namespace
}  // namespace pc
