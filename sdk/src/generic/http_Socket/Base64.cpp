/*
 * Converts between bytes and Base64 text. Encoding turns three bytes into four characters and
 * fills up the last group. Both decoding calls run the same group decoder with a different emit
 * function, one counting the bytes and one storing them, so the length and the data agree.
 */
#include "Base64.h"

#include <array>

#include "CharClasses.h"

namespace Quor {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kFill = '=';

// Characters without an entry keep the value 0, the same as "A".
constexpr std::array<uint8_t, 256> makeValues() {
    std::array<uint8_t, 256> values{};
    for (uint8_t i = 0; i < 64; ++i)
        values[static_cast<uint8_t>(kAlphabet[i])] = i;
    return values;
}

constexpr std::array<uint8_t, 256> kValues = makeValues();

uint8_t valueOf(char c) { return kValues[static_cast<uint8_t>(c)]; }

// Calls emit(byte) for every byte the text decodes to, in order.
template <class Emit> void decodeGroups(std::string_view text, Emit emit) {
    char group[4];
    size_t filled = 0;
    auto flush = [&] {
        if (filled < 2)
            return;
        // For "TWE=" the values are 19, 22 and 4: the first byte is 19 * 4 + 1 = 77, the second
        // the low eight bits of 353, which is 97, and the fill character ends the group after two
        // bytes.
        emit(static_cast<uint8_t>(valueOf(group[0]) << 2 | valueOf(group[1]) >> 4));
        if (filled < 3 || group[2] == kFill)
            return;
        emit(static_cast<uint8_t>(valueOf(group[1]) << 4 | valueOf(group[2]) >> 2));
        if (filled < 4 || group[3] == kFill)
            return;
        emit(static_cast<uint8_t>(valueOf(group[2]) << 6 | valueOf(group[3])));
    };
    for (char c : text) {
        // Skipped before grouping, so a line break may fall inside a group of four.
        if (isLineEnd(c))
            continue;
        group[filled++] = c;
        if (filled == 4) {
            flush();
            filled = 0;
        }
    }
    flush();
}

} // namespace

std::string Base64::encodeText(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 1460 bytes give 487 groups, or 1948 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep bytes above 127 from being sign-extended into their
        // neighbours' bits.
        uint32_t triple = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                          static_cast<uint8_t>(bytes[i + 2]);
        text += kAlphabet[triple >> 18 & 63];
        text += kAlphabet[triple >> 12 & 63];
        text += kAlphabet[triple >> 6 & 63];
        text += kAlphabet[triple & 63];
    }
    size_t left = bytes.size() - i;
    if (left == 0)
        return text;
    uint32_t triple = static_cast<uint8_t>(bytes[i]) << 16;
    if (left == 2)
        triple |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    // A single left byte 77 gives 19 and 16, so the text ends in "TQ==".
    text += kAlphabet[triple >> 18 & 63];
    text += kAlphabet[triple >> 12 & 63];
    text += left == 2 ? kAlphabet[triple >> 6 & 63] : kFill;
    text += kFill;
    return text;
}

std::string Base64::encodeToString(std::span<const uint8_t, kBlockSize> block) {
    return encodeText(std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

size_t Base64::decodedLength(std::string_view text) {
    size_t length = 0;
    decodeGroups(text, [&](uint8_t) { ++length; });
    return length;
}

size_t Base64::decode(std::string_view text, uint8_t* buffer, size_t capacity) {
    if (buffer == nullptr)
        return 0;
    size_t written = 0;
    decodeGroups(text, [&](uint8_t byte) {
        // Bytes beyond the capacity are dropped while decoding runs on to the end.
        if (written < capacity)
            buffer[written++] = byte;
    });
    return written;
}

} // namespace Quor
