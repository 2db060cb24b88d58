/*
 * Takes the user and password out of a request's Authorization field. of() checks the scheme, has
 * the rest decoded from Base64 and splits the result at a colon; a failure at any step gives
 * nothing.
 */
#include "BasicAuthorization.h"

#include <cstdint>

namespace emulator {

namespace {

// Maps a letter of the standard Base64 alphabet to its six bits, 0 to 63. Others give -1, '='
// included, so padding in the middle of a text is refused.
int base64Value(char letter) {
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 26;
    if (letter >= '0' && letter <= '9')
        return letter - '0' + 52;
    if (letter == '+')
        return 62;
    if (letter == '/')
        return 63;
    return -1;
}

} // namespace

std::optional<std::string> BasicAuthorization::decodeBase64(const std::string& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // The length is a multiple of four here, so a text that is not empty has the second last
    // letter read below.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t letters = text.size() - padding;
    std::string decoded;
    uint32_t bits = 0;
    int bitCount = 0;
    for (std::size_t index = 0; index < letters; ++index) {
        int value = base64Value(text[index]);
        if (value < 0)
            return std::nullopt;
        // At most 12 bits are pending at a time, so the mask drops only bits already written out.
        // "TWE=" has three letters, 18 bits: "Ma" comes out and the last two bits are dropped.
        bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            decoded += static_cast<char>(bits >> bitCount & 0xFF);
        }
    }
    return decoded;
}

std::optional<BasicAuthorization> BasicAuthorization::of(const HttpRequest& request) {
    auto field = request.field("Authorization");
    const std::string scheme = "Basic ";
    if (!field || field->rfind(scheme, 0) != 0)
        return std::nullopt;
    auto decoded = decodeBase64(field->substr(scheme.size()));
    if (!decoded)
        return std::nullopt;
    // The first colon separates, so a password may contain more: "user:a:b" gives the password
    // "a:b".
    std::size_t colon = decoded->find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return BasicAuthorization{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

} // namespace emulator
