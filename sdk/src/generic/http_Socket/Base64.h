#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Quor {

// Standard Base64 (RFC 4648 alphabet, "=" fill), without line breaks.
class Base64 {
public:
    // The raw data block of the IP-camera address records.
    static constexpr size_t kBlockSize = 1460;

    static std::string encodeText(std::string_view bytes);
    // Always 1948 characters, the last one "=".
    static std::string encodeToString(std::span<const uint8_t, kBlockSize> block);

    // CR and LF are skipped; characters outside the alphabet count as 0; a last group of two or
    // three characters gives one or two bytes, a lone last character nothing.
    static size_t decodedLength(std::string_view text);
    // Writes at most `capacity` bytes (the first ones) and returns how many it wrote.
    static size_t decode(std::string_view text, uint8_t* buffer, size_t capacity);
};

} // namespace Quor
