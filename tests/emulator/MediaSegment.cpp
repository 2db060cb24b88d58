/*
 * Splits a multipart segment body into its parts and reads little-endian numbers out of the frames
 * they carry.
 */
#include "MediaSegment.h"

#include <regex>

Segment Segment::parse(const std::string& body) {
    Segment segment;
    const std::regex head(std::string("--") + kBoundary +
                          "\r\nContent-type: ([^\r]*)\r\nContent-length: ([0-9A-F]{8})\r\n\r\n");
    std::size_t at = 0;
    for (;;) {
        std::smatch match;
        std::string rest = body.substr(at);
        // match_continuous ties the match to the current position; otherwise stray bytes before a
        // boundary would be skipped unnoticed.
        if (!std::regex_search(rest, match, head, std::regex_constants::match_continuous))
            return segment;
        const std::size_t length = std::stoul(match[2].str(), nullptr, 16);
        at += static_cast<std::size_t>(match.length(0));
        if (length == 0) {
            // Nothing may follow the closing boundary, as the whole rest is compared.
            segment.closed = body.substr(at) == std::string("--") + kBoundary + "--\r\n";
            return segment;
        }
        // The 2 is the CRLF that must follow the payload.
        if (at + length + 2 > body.size())
            return segment;
        segment.parts.push_back({match[1].str(), body.substr(at, length)});
        at += length;
        if (body.compare(at, 2, "\r\n") != 0)
            return segment;
        at += 2;
    }
}

uint32_t read32(const std::string& bytes, std::size_t offset) {
    uint32_t value = 0;
    // Goes from the highest byte down: 58 00 00 00 gives 0x58, or 88. The cast keeps bytes above
    // 0x7F from being sign-extended.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return value;
}

uint16_t read16(const std::string& bytes, std::size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1])
                                                                           << 8);
}
