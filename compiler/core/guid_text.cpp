/*
 * Returns a random braced identifier of 16 bytes drawn from a 64-bit Mersenne Twister, which is
 * seeded once, on the first call, from eight `random_device` values. The version and variant bits
 * are then forced, and the bytes are printed as upper-case hex groups of 8-4-4-4-12.
 */
#include "compiler/core/guid_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace ebook::compiler {

std::string NewGuidText() {
    static std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 8) {
        const std::uint64_t v = engine();
        // Each engine value fills eight bytes, least significant byte first.
        for (std::size_t k = 0; k < 8; ++k)
            b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 38 characters plus the terminating null, so `snprintf` never cuts the text short.
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

} // namespace ebook::compiler
