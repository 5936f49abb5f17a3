// libFuzzer target for the decoders of compressed files: any bytes after a
// format's first bytes, fed in pieces into little room, must decode without
// a crash or an out-of-bounds access, never give more than asked, and come
// to an end once the input has ended.
#include "host/linux/decompressor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string MAGIC[] = {std::string("\x1f\x8b", 2), "BZh9",
                             std::string("\xfd"
                                         "7zXZ\0",
                                         6),
                             "\x28\xb5\x2f\xfd", "\x04\x22\x4d\x18"};

// Output beyond this is cut off: a small input may expand without end.
constexpr std::size_t OUTPUT_LIMIT = 1 << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the format and the sizes of the pieces.
    const std::string input =
        MAGIC[data[0] % 5] + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t piece = 1 + (data[0] >> 3) * 97;
    const std::size_t room = 1 + (data[0] >> 3) * 131;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    std::unique_ptr<host::Decompressor> decoder =
        host::make_decompressor(host::compression_of(bytes, input.size()));
    if (!decoder)
        std::abort();
    std::vector<std::uint8_t> out(room);
    std::size_t at = 0;
    std::size_t given = 0;
    std::size_t total = 0;
    while (total < OUTPUT_LIMIT) {
        given = std::min(input.size(), given + piece);  // more of the input comes every time
        const bool ended = given == input.size();
        std::size_t used = 0;
        std::size_t made = 0;
        const host::Decompressor::Step step =
            decoder->decode(bytes + at, given - at, used, out.data(), room, made, ended);
        if (used > given - at || made > room)
            std::abort();
        at += used;
        total += made;
        if (step != host::Decompressor::Step::GOING)
            break;
        // With all of the input there, every call must move on.
        if (ended && used == 0 && made == 0)
            std::abort();
    }
    return 0;
}
