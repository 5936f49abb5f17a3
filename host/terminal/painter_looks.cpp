// Colour changes: the SGR sequence of each PC attribute, and the shortest
// change from the look in force to the next.
#include "host/terminal/painter_bytes.h"
#include "host/terminal/screen_painter.h"

#include <algorithm>

namespace host {

using painter::append_number;
using painter::invisible_on_monochrome;
using painter::OUTSIDE_LOOK;

namespace {

// PC colour numbers (blue 1, green 2, red 4) as ANSI colour numbers (red 1,
// green 2, blue 4).
constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Whether the SGR parameters `sgr` hold `parameter`.
bool has_parameter(const std::string& sgr, const char* parameter) {
    const std::string wanted = parameter;
    // Parameters are compared whole, so "47" does not count as "7". In "0;7" the second pass
    // starts at 2 and ends at the string's size, as no semicolon follows.
    for (std::size_t at = 0; at <= sgr.size();) {
        const std::size_t end = std::min(sgr.find(';', at), sgr.size());
        if (sgr.compare(at, end - at, wanted) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

std::string sgr_of_attribute(std::uint8_t attribute, bool blink, bool bright_backgrounds) {
    int fg = attribute & 0x0F;
    // With blinking on, bit 7 means blink and three bits are left for the background; otherwise it
    // makes the background bright.
    int bg = blink ? (attribute >> 4) & 0x07 : (attribute >> 4) & 0x0F;
    // Dropping to the dark background may make it equal to the foreground and hide the text, so
    // the foreground is then brightened: 0x91 without blink becomes 9 on 1, "94;44".
    if (!bright_backgrounds && bg >= 8) {
        bg -= 8;
        if (fg == bg)
            fg += 8;
    }
    std::string out;
    append_number((fg < 8 ? 30 : 90) + PC_TO_ANSI[fg & 7], out);
    out.push_back(';');
    append_number((bg < 8 ? 40 : 100) + PC_TO_ANSI[bg & 7], out);
    // Steady is spelled out as 25 because nothing here resets first: without it, blinking would
    // carry over from the look before.
    if (blink)
        out += (attribute & 0x80) ? ";5" : ";25";
    return out;
}

std::string monochrome_sgr_of_attribute(std::uint8_t attribute, bool blink) {
    const int fg = attribute & 0x07;
    const int bg = (attribute >> 4) & 0x07;
    // The leading 0 drops whatever was in force, so only what is switched on has to follow.
    std::string out = "0";
    if (invisible_on_monochrome(attribute))
        return out;
    if (attribute & 0x08)
        out += ";1";
    // Only these two colour pairs have a rendition of their own; others differ by bold and blink
    // alone. An attribute 0x09 that gets here gives "0;1;4".
    if (fg == 0 && bg == 7)
        out += ";7";
    else if (fg == 1 && bg == 0)
        out += ";4";
    if (blink && (attribute & 0x80))
        out += ";5";
    return out;
}

void ScreenPainter::prepare_looks(const ScreenImage& image) {
    const bool monochrome = image.monochrome || traits_.monochrome;
    const int state = (image.blink ? 1 : 0) | (monochrome ? 2 : 0);
    if (state == looks_state_)
        return;
    looks_state_ = state;
    // The same look numbers now stand for other sequences.
    valid_ = false;
    for (int a = 0; a < 256; ++a) {
        const auto attribute = static_cast<std::uint8_t>(a);
        sgr_[a] = monochrome ? monochrome_sgr_of_attribute(attribute, image.blink)
                             : sgr_of_attribute(attribute, image.blink, traits_.bright_backgrounds);
        // A terminal erases in the background colour, neither in reverse
        // video nor underlined.
        erasable_[a] =
            traits_.erase_in_background && !has_parameter(sgr_[a], "7") && !has_parameter(sgr_[a], "4");
        // Colours change part by part; a monochrome rendition starts from 0.
        sgr_parts_[a].clear();
        // "94;44;25" is split into three parts. Monochrome looks keep none, which makes set_look
        // send their whole sequence.
        for (std::size_t at = 0; !monochrome && at <= sgr_[a].size();) {
            const std::size_t end = std::min(sgr_[a].find(';', at), sgr_[a].size());
            sgr_parts_[a].push_back(sgr_[a].substr(at, end - at));
            at = end + 1;
        }
    }
    sgr_[OUTSIDE_LOOK] = "0";
    sgr_parts_[OUTSIDE_LOOK].clear();
    erasable_[OUTSIDE_LOOK] = true;
    // Looks with equal sequences share the lowest number among them, so comparing two numbers is
    // enough. With neither blink nor bright backgrounds, 0x01 and 0x81 are both "34;40", and both
    // get 1.
    for (std::size_t look = 0; look < sgr_.size(); ++look) {
        rendition_[look] = static_cast<std::uint16_t>(look);
        for (std::size_t earlier = 0; earlier < look; ++earlier) {
            if (sgr_[earlier] == sgr_[look]) {
                rendition_[look] = static_cast<std::uint16_t>(earlier);
                break;
            }
        }
    }
}

// Counts the bytes set_look would write, so the two must choose between whole and partial
// sequences by the same test.
std::size_t ScreenPainter::look_change_cost(int from, std::uint16_t to) const {
    if (same_rendition(from, to))
        return 0;
    const std::vector<std::string>& parts = sgr_parts_[to];
    if (from < 0 || sgr_parts_[static_cast<std::size_t>(from)].size() != parts.size() || parts.size() < 2)
        return 3 + sgr_[to].size();
    // Escape, bracket and final m are three bytes, but each part below also counts a semicolon,
    // one more than is written. From "34;40" to "34;41" costs 2 + 3 = 5.
    std::size_t cost = 2;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] != sgr_parts_[static_cast<std::size_t>(from)][i])
            cost += parts[i].size() + 1;
    }
    return cost;
}

void ScreenPainter::set_look(std::uint16_t look, std::string& out) {
    if (same_rendition(look_, look)) {
        // No bytes are needed, but the number is still kept: paint_island stores it in the cells
        // it draws.
        look_ = look;
        return;
    }
    out += "\x1b[";
    const std::vector<std::string>& to = sgr_parts_[look];
    // A negative look is one not known, so it must be tested before it is used as an index.
    if (look_ < 0 || sgr_parts_[static_cast<std::size_t>(look_)].size() != to.size() || to.size() < 2) {
        out += sgr_[look];
    } else {
        // Colours only: what differs of foreground, background and blink.
        const std::vector<std::string>& from = sgr_parts_[static_cast<std::size_t>(look_)];
        bool first = true;
        for (std::size_t i = 0; i < to.size(); ++i) {
            if (to[i] == from[i])
                continue;
            if (!first)
                out.push_back(';');
            out += to[i];
            first = false;
        }
    }
    out.push_back('m');
    look_ = look;
}

}  // namespace host
