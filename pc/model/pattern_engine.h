#pragma once
// The find pattern of the search from here, on Linux: a regular expression
// (the Perl-like syntax of the engine, without back references and look
// around, which is what keeps every search linear in the text) matched line
// by line in blocks of whole lines.
//
// A block is scanned at once with a second form of the pattern that finds
// every place where a line could match and some more: ^ and $ (and \A, \z)
// also stand before or after a CR, and no match crosses an LF. Each line
// that scan points at is then matched on its own with the pattern as given,
// so CR LF and lone CR line ends, and the ends of the block, behave as the
// viewer's own lines do.

#include "pc/host_services.h"

#include <cstdint>
#include <memory>

namespace re2 {
class RE2;
}

namespace pc {

class PatternEngine {
  public:
    PatternEngine();
    ~PatternEngine();
    PatternEngine(const PatternEngine&) = delete;
    PatternEngine& operator=(const PatternEngine&) = delete;

    PatternStatus compile(const uint8_t* text, uint32_t length, PatternOptions options);
    PatternMatch find(const uint8_t* lines, uint32_t count, uint32_t from) const;
    // find_pattern_atoms (pc/host_services.h) of the pattern in force.
    const PatternAtoms& atoms() const { return atoms_; }

  private:
    PatternMatch match_line(const uint8_t* lines, uint32_t line_start, uint32_t line_end,
                            uint32_t from) const;

    std::unique_ptr<re2::RE2> line_;   // the pattern as given, for one line
    std::unique_ptr<re2::RE2> block_;  // the wider form, for a block; none: every line is matched
    PatternAtoms atoms_;
};

}  // namespace pc
