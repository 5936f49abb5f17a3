#include "viewer/core/visible_line.h"

#include <algorithm>

namespace viewer {

namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t BS = 0x08;
constexpr std::uint8_t BEL = 0x07;
// Parameters larger than any SGR code are held at this, so that no number
// of digits overflows.
constexpr std::uint32_t PARAMETER_CAP = 100000;
// The blanks one forward move may stand for: more than any screen is wide.
constexpr std::uint32_t MOST_FORWARD_BLANKS = 1024;
// Forward moves never make a visible line longer than this (the matcher
// counts a line's length in 16 bits).
constexpr std::size_t LONGEST_WITH_BLANKS = 32768;

// ANSI's colour order (red 1, green 2, blue 4) in the PC's (blue 1, red 4).
constexpr std::int8_t PC_OF_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int red, green, blue;
};
constexpr Rgb PC_PALETTE[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

std::int8_t colour_of_index(std::uint32_t index) {
    if (index < 8) {
        return PC_OF_ANSI[index];
    }
    if (index < 16) {
        return static_cast<std::int8_t>(PC_OF_ANSI[index - 8] + 8);
    }
    if (index < 232) {
        constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
        const std::uint32_t cube = index - 16;
        return nearest_pc_colour(LEVELS[cube / 36], LEVELS[cube / 6 % 6], LEVELS[cube % 6]);
    }
    if (index < 256) {
        const int grey = 8 + 10 * static_cast<int>(index - 232);
        return nearest_pc_colour(grey, grey, grey);
    }
    return -1;
}

// Reads the parameters of an SGR sequence one by one and changes the look
// as each asks. 38 and 48 take the colour that follows them: 5 and an
// index of 256 colours, or 2 and red, green and blue. Sub-parameters
// (38:5:n) are read as parameters.
class SgrReader {
  public:
    explicit SgrReader(Look& look) : look_(look) {}

    void take(std::uint32_t value) {
        switch (state_) {
            case State::CODE:
                code(value);
                return;
            case State::EXTENDED_KIND:
                state_ = value == 5 ? State::INDEX : value == 2 ? State::RED : State::CODE;
                return;
            case State::INDEX:
                set_extended(colour_of_index(value));
                return;
            case State::RED:
                rgb_[0] = static_cast<int>(std::min<std::uint32_t>(value, 255));
                state_ = State::GREEN;
                return;
            case State::GREEN:
                rgb_[1] = static_cast<int>(std::min<std::uint32_t>(value, 255));
                state_ = State::BLUE;
                return;
            case State::BLUE:
                set_extended(
                    nearest_pc_colour(rgb_[0], rgb_[1], std::min<int>(static_cast<int>(value), 255)));
                return;
        }
    }

  private:
    enum class State { CODE, EXTENDED_KIND, INDEX, RED, GREEN, BLUE };

    void code(std::uint32_t value) {
        if (value == 0) {
            look_ = Look{};
        } else if (value == 1) {
            look_.flags |= Look::BOLD;
        } else if (value == 22) {
            look_.flags &= static_cast<std::uint8_t>(~Look::BOLD);
        } else if (value == 4 || value == 21) {
            look_.flags |= Look::UNDERLINE;
        } else if (value == 24) {
            look_.flags &= static_cast<std::uint8_t>(~Look::UNDERLINE);
        } else if (value == 7) {
            look_.flags |= Look::REVERSE;
        } else if (value == 27) {
            look_.flags &= static_cast<std::uint8_t>(~Look::REVERSE);
        } else if (value >= 30 && value <= 37) {
            look_.foreground = PC_OF_ANSI[value - 30];
        } else if (value == 39) {
            look_.foreground = -1;
        } else if (value >= 40 && value <= 47) {
            look_.background = PC_OF_ANSI[value - 40];
        } else if (value == 49) {
            look_.background = -1;
        } else if (value >= 90 && value <= 97) {
            look_.foreground = static_cast<std::int8_t>(PC_OF_ANSI[value - 90] + 8);
        } else if (value >= 100 && value <= 107) {
            look_.background = static_cast<std::int8_t>(PC_OF_ANSI[value - 100] + 8);
        } else if (value == 38 || value == 48) {
            extended_background_ = value == 48;
            state_ = State::EXTENDED_KIND;
        }
        // Faint, italic, blinking, hidden, struck and the rest have no
        // form in a PC attribute: the text shows in its colours.
    }

    void set_extended(std::int8_t colour) {
        (extended_background_ ? look_.background : look_.foreground) = colour;
        state_ = State::CODE;
    }

    Look& look_;
    State state_ = State::CODE;
    bool extended_background_ = false;
    int rgb_[3] = {0, 0, 0};
};

void apply_sgr(const std::uint8_t* parameters, std::uint32_t length, Look& look) {
    SgrReader reader(look);
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i <= length; ++i) {
        if (i == length || parameters[i] == ';' || parameters[i] == ':') {
            reader.take(value);
            value = 0;
        } else if (parameters[i] >= '0' && parameters[i] <= '9') {
            value = std::min(value * 10 + (parameters[i] - '0'), PARAMETER_CAP);
        }
    }
}

// A complete escape sequence at line[at] (an ESC): its length, and the
// parameters and final byte of a CSI. Length 0 when none ends in the line.
struct Sequence {
    std::uint32_t length = 0;
    bool csi = false;
    std::uint32_t parameters_at = 0, parameters_length = 0;
    std::uint8_t final_byte = 0;
};

Sequence csi_at(const std::uint8_t* line, std::uint32_t length, std::uint32_t at) {
    Sequence sequence;
    std::uint32_t i = at + 2;
    while (i < length && line[i] >= 0x30 && line[i] <= 0x3F) {
        ++i;
    }
    const std::uint32_t parameters_end = i;
    while (i < length && line[i] >= 0x20 && line[i] <= 0x2F) {
        ++i;
    }
    if (i < length && line[i] >= 0x40 && line[i] <= 0x7E) {
        sequence.length = i + 1 - at;
        sequence.csi = true;
        sequence.parameters_at = at + 2;
        sequence.parameters_length = parameters_end - (at + 2);
        sequence.final_byte = line[i];
    }
    return sequence;
}

// An operating system command (ESC ]) runs to BEL or ESC backslash.
// `unended_from` remembers where one was found not to end, so that a line
// of many is read once, not once for each.
Sequence osc_at(const std::uint8_t* line, std::uint32_t length, std::uint32_t at,
                std::uint32_t& unended_from) {
    Sequence sequence;
    if (at >= unended_from) {
        return sequence;
    }
    for (std::uint32_t i = at + 2; i < length; ++i) {
        if (line[i] == BEL) {
            sequence.length = i + 1 - at;
            return sequence;
        }
        if (line[i] == ESC && i + 1 < length && line[i + 1] == '\\') {
            sequence.length = i + 2 - at;
            return sequence;
        }
    }
    unended_from = at;
    return sequence;
}

Sequence sequence_at(const std::uint8_t* line, std::uint32_t length, std::uint32_t at,
                     std::uint32_t& unended_osc_from) {
    if (at + 1 >= length) {
        return {};
    }
    const std::uint8_t next = line[at + 1];
    if (next == '[') {
        return csi_at(line, length, at);
    }
    if (next == ']') {
        return osc_at(line, length, at, unended_osc_from);
    }
    // ESC, intermediates, a final byte: a character set choice (ESC ( B),
    // a reset (ESC c), a saved cursor (ESC 7).
    std::uint32_t i = at + 1;
    while (i < length && line[i] >= 0x20 && line[i] <= 0x2F) {
        ++i;
    }
    Sequence sequence;
    if (i < length && line[i] >= 0x30 && line[i] <= 0x7E) {
        sequence.length = i + 1 - at;
    }
    return sequence;
}

bool has_private_marker(const std::uint8_t* parameters, std::uint32_t length) {
    return std::any_of(parameters, parameters + length,
                       [](std::uint8_t c) { return c == '<' || c == '=' || c == '>' || c == '?'; });
}

// The bytes of the character that starts at line[at]: in a UTF-8 text a
// whole well-formed character, else one byte.
std::uint32_t character_length(const std::uint8_t* line, std::uint32_t length, std::uint32_t at, bool utf8) {
    const std::uint8_t lead = line[at];
    if (!utf8 || lead < 0xC2 || lead > 0xF4) {
        return 1;
    }
    const std::uint32_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (at + need > length) {
        return 1;
    }
    for (std::uint32_t k = 1; k < need; ++k) {
        if ((line[at + k] & 0xC0) != 0x80) {
            return 1;
        }
    }
    return need;
}

class VisibleBuilder {
  public:
    VisibleBuilder(const std::uint8_t* line, std::uint32_t length, bool utf8, VisibleLine& out)
        : line_(line), length_(length), utf8_(utf8), out_(out) {
        out_.text.clear();
        out_.looks.clear();
        out_.source.clear();
    }

    void run() {
        std::uint32_t at = 0;
        while (at < length_) {
            const std::uint8_t b = line_[at];
            if (b == ESC) {
                const Sequence sequence = sequence_at(line_, length_, at, unended_osc_from_);
                if (sequence.length != 0) {
                    carry_out(sequence, at);
                    at += sequence.length;
                    continue;
                }
            } else if (b == BS && last_start_ >= 0 && at + 1 < length_ && line_[at + 1] != ESC &&
                       line_[at + 1] != BS) {
                at += 1 + strike_over(at + 1);
                continue;
            }
            const std::uint32_t n = b == ESC || b == BS ? 1 : character_length(line_, length_, at, utf8_);
            push(at, n, look_);
            // A glyph shown for a control is not struck over.
            last_start_ = b == ESC || b == BS ? -1 : last_start_;
            at += n;
        }
    }

  private:
    void carry_out(const Sequence& sequence, std::uint32_t at) {
        if (!sequence.csi) {
            return;
        }
        const std::uint8_t* parameters = line_ + sequence.parameters_at;
        if (has_private_marker(parameters, sequence.parameters_length)) {
            return;
        }
        if (sequence.final_byte == 'm') {
            apply_sgr(parameters, sequence.parameters_length, look_);
        } else if (sequence.final_byte == 'C') {
            std::uint32_t count = 0;
            for (std::uint32_t i = 0; i < sequence.parameters_length && parameters[i] != ';'; ++i) {
                count = std::min(count * 10 + (parameters[i] - '0'), MOST_FORWARD_BLANKS);
            }
            const std::size_t room =
                out_.text.size() < LONGEST_WITH_BLANKS ? LONGEST_WITH_BLANKS - out_.text.size() : 0;
            count =
                static_cast<std::uint32_t>(std::min<std::size_t>(std::max<std::uint32_t>(count, 1), room));
            for (std::uint32_t i = 0; i < count; ++i) {
                out_.text.push_back(' ');
                out_.looks.push_back(look_);
                out_.source.push_back(at);
            }
            last_start_ = -1;
        }
    }

    void push(std::uint32_t at, std::uint32_t count, Look look) {
        last_start_ = static_cast<std::int64_t>(out_.text.size());
        for (std::uint32_t k = 0; k < count; ++k) {
            out_.text.push_back(line_[at + k]);
            out_.looks.push_back(look);
            out_.source.push_back(at + k);
        }
    }

    // The character at line[at] struck over the last one shown; the bytes
    // it takes.
    std::uint32_t strike_over(std::uint32_t at) {
        const std::uint32_t n = character_length(line_, length_, at, utf8_);
        const std::size_t start = static_cast<std::size_t>(last_start_);
        const std::size_t old_length = out_.text.size() - start;
        const bool same =
            old_length == n &&
            std::equal(out_.text.begin() + static_cast<std::ptrdiff_t>(start), out_.text.end(), line_ + at);
        Look look = out_.looks[start];
        const bool old_is_underscore = old_length == 1 && out_.text[start] == '_';
        if (same) {
            look.flags |= Look::BOLD;
        } else if (old_is_underscore || (n == 1 && line_[at] == '_')) {
            look.flags |= Look::UNDERLINE;
        }
        if (!same && !(n == 1 && line_[at] == '_')) {
            // The later character shows (over an underscore, or in place of another).
            out_.text.resize(start);
            out_.looks.resize(start);
            out_.source.resize(start);
            push(at, n, look);
        }
        std::fill(out_.looks.begin() + static_cast<std::ptrdiff_t>(start), out_.looks.end(), look);
        return n;
    }

    const std::uint8_t* line_;
    std::uint32_t length_;
    bool utf8_;
    VisibleLine& out_;
    Look look_;
    // Where the last character shown starts in the visible text; -1 when a
    // backspace now has nothing to strike over.
    std::int64_t last_start_ = -1;
    std::uint32_t unended_osc_from_ = UINT32_MAX;
};

}  // namespace

std::int8_t nearest_pc_colour(int red, int green, int blue) {
    int best = 0;
    int best_distance = INT32_MAX;
    for (int c = 0; c < 16; ++c) {
        const int dr = red - PC_PALETTE[c].red, dg = green - PC_PALETTE[c].green,
                  db = blue - PC_PALETTE[c].blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = c;
        }
    }
    return static_cast<std::int8_t>(best);
}

void make_visible(const std::uint8_t* line, std::uint32_t length, bool utf8, VisibleLine& out) {
    VisibleBuilder(line, length, utf8, out).run();
}

std::uint8_t attribute_of_look(Look look, std::uint8_t base) {
    if (look.plain()) {
        return base;
    }
    int foreground = look.foreground >= 0 ? look.foreground : base & 0x0F;
    int background = look.background >= 0 ? look.background : (base >> 4) & 0x0F;
    const Rgb& shade = PC_PALETTE[background];
    const bool light_background = shade.red + shade.green + shade.blue > 300;
    const bool own_foreground = look.foreground >= 0;
    if ((look.flags & Look::UNDERLINE) != 0 && !own_foreground) {
        foreground = light_background ? 4 : 11;
    } else if ((look.flags & Look::BOLD) != 0) {
        // The bright form of a dark colour on a light background would be
        // fainter, not bolder.
        foreground = !own_foreground && light_background ? 1 : foreground | 8;
    }
    if ((look.flags & Look::REVERSE) != 0) {
        std::swap(foreground, background);
    }
    return static_cast<std::uint8_t>(background << 4 | foreground);
}

}  // namespace viewer
