// libFuzzer target for the visible form of a line that carries its own
// looks: any bytes, as code page 437 or UTF-8. The visible text never reads
// outside the line (an allocation of its exact size, under AddressSanitizer),
// has a look and a place in the line for each byte, and each byte is the
// line's own byte at that place, or a blank that a forward move stands for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "viewer/core/visible_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::uint8_t base = size > 1 ? data[1] : 0x07;
    const std::vector<std::uint8_t> line(data + (size > 1 ? 2 : 1), data + size);
    viewer::VisibleLine visible;
    viewer::make_visible(line.data(), static_cast<std::uint32_t>(line.size()), utf8, visible);
    if (visible.looks.size() != visible.text.size() || visible.source.size() != visible.text.size())
        std::abort();
    for (std::size_t i = 0; i < visible.text.size(); ++i) {
        const std::uint32_t at = visible.source[i];
        if (at >= line.size())
            std::abort();
        const bool own_byte = visible.text[i] == line[at];
        const bool forward_blank = visible.text[i] == ' ' && line[at] == 0x1B;
        if (!own_byte && !forward_blank)
            std::abort();
        (void)viewer::attribute_of_look(visible.looks[i], base);
    }
    return 0;
}
