// libFuzzer target for the key decoder: any bytes, fed in pieces at varying
// times, must decode without a crash, a hang or an out-of-bounds read, and
// leave nothing pending once the ESC timeout has passed.
#include "host/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the keyboard and how the rest is cut into reads.
    const bool enhanced = data[0] & 1;
    const std::size_t piece = 1 + (data[0] >> 1) % 8;
    host::KeyDecoder decoder(enhanced);
    std::vector<std::uint16_t> keys;
    std::uint64_t now = 0;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        decoder.feed({data + at, n}, now);
        decoder.take_keys(now, keys);
        now += data[at] % 40;
    }
    decoder.take_keys(now + host::ESC_TIMEOUT_MS, keys);
    if (decoder.timeout_ms(now + host::ESC_TIMEOUT_MS) != -1)
        std::abort();
    for (std::uint16_t w : keys) {
        if (w == 0)
            std::abort();
    }
    return 0;
}
