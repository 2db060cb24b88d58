/*
 * Small helpers for the processor count, conversions between UTF-8, wide and numeric text, IPv4
 * addresses and names, and case-insensitive text. The two text conversions build their result in a
 * local array and copy it out when all of it fits, so a failure leaves a zeroed buffer. Address
 * lookup tries dotted text first and then asks the system resolver. The processor count override
 * is the one piece of shared state, and it is atomic.
 */
#include "Utility.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Quor {

namespace {

// Zero means no override; getCpuCount then asks the system.
std::atomic<int> cpuCountOverride{0};

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Decodes one code point; malformed bytes become U+FFFD and advance by one.
char32_t decodeUtf8(const unsigned char*& p) {
    int length = sequenceLength(*p);
    if (length == 0) {
        ++p;
        return 0xFFFD;
    }
    // The mask drops the length bits of the lead byte: for two bytes 0xFF >> 3 keeps five bits, so
    // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t value = length == 1 ? *p : (*p & (0xFF >> (length + 1)));
    for (int i = 1; i < length; ++i) {
        // The terminating NUL fails this test as well, so a sequence cut off by the end of the
        // text is not read past it. Advancing by one byte lets the following bytes be decoded
        // afresh.
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0xFFFD;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    p += length;
    return value;
}

// Returns the number of bytes written, one to four; `out` needs room for four and gets no
// terminator.
int encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

int getCpuCount() {
    int forced = cpuCountOverride.load();
    if (forced > 0)
        return forced;
    // hardware_concurrency may return 0 when the count is unknown; callers then get 1.
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

void setCpuCountOverride(int count) {
    cpuCountOverride.store(count > 0 ? count : 0);
}

int utf8ToWide(wchar_t (&buffer)[kWideBufferLength], const char* text) {
    std::memset(buffer, 0, sizeof buffer);
    if (text == nullptr)
        return 0;
    wchar_t converted[kWideBufferLength];
    unsigned count = 0;
    auto p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // One place is kept for the terminator, so at most 511 characters fit.
        if (count + 1 >= kWideBufferLength)
            return 0;
        converted[count++] = static_cast<wchar_t>(decodeUtf8(p));
    }
    converted[count++] = L'\0';
    std::memcpy(buffer, converted, count * sizeof(wchar_t));
    return 1;
}

int wideToUtf8(char (&buffer)[kUtf8BufferLength], const wchar_t* text) {
    std::memset(buffer, 0, sizeof buffer);
    if (text == nullptr)
        return 0;
    char converted[kUtf8BufferLength + 4];
    unsigned used = 0;
    for (const wchar_t* w = text; *w; ++w) {
        char bytes[4];
        // Each wchar_t is encoded as a whole code point; surrogate pairs are not joined.
        int length = encodeUtf8(static_cast<char32_t>(*w), bytes);
        // Tested before the copy, with the terminator counted: at most 255 bytes of text fit, and
        // no character is cut in half.
        if (used + static_cast<unsigned>(length) + 1 > kUtf8BufferLength)
            return 0;
        std::memcpy(converted + used, bytes, static_cast<size_t>(length));
        used += static_cast<unsigned>(length);
    }
    converted[used++] = '\0';
    std::memcpy(buffer, converted, used);
    return 1;
}

std::string longToString(long value) {
    // A 64-bit long takes at most 20 characters with its sign, plus the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

uint32_t hexToUnsigned(const char* text) {
    uint32_t value = 0;
    for (const char* c = text; c && *c; ++c) {
        uint32_t digit;
        if (*c >= '0' && *c <= '9')
            digit = static_cast<uint32_t>(*c - '0');
        else if (*c >= 'a' && *c <= 'f')
            digit = static_cast<uint32_t>(*c - 'a' + 10);
        else if (*c >= 'A' && *c <= 'F')
            digit = static_cast<uint32_t>(*c - 'A' + 10);
        else
            digit = static_cast<uint32_t>(*c) & 0xF;
        // Each digit shifts the value by four bits, "1F" giving 31; beyond eight digits the oldest
        // drop out and the last eight remain.
        value = (value << 4) | digit;
    }
    return value;
}

bool isIpv4(const char* text) {
    if (text == nullptr || *text == '\0')
        return false;
    int dots = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '.')
            ++dots;
        else if (*c < '0' || *c > '9')
            return false;
    }
    return dots == 3;
}

bool resolveAddress(const char* text, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    if (text == nullptr)
        return false;
    if (isIpv4(text)) {
        unsigned parts[4];
        // Fewer than four numbers means an empty field, as in "1..2.3", which isIpv4 lets through.
        if (std::sscanf(text, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
            return false;
        for (unsigned part : parts)
            if (part > 255)
                return false;
        // Writing the bytes in text order gives network order whatever the byte order of the
        // machine.
        auto* bytes = reinterpret_cast<unsigned char*>(&address.sin_addr.s_addr);
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>(parts[i]);
        return true;
    }
    addrinfo hints{};
    // Asking for IPv4 results alone is what makes the cast to sockaddr_in below valid. The first
    // result is taken.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

bool addressToText(const sockaddr_in& address, std::string& text, int flags) {
    if (address.sin_family != AF_INET)
        return false;
    if (flags & kNumericHost) {
        auto* b = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
        char dotted[16];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        text = dotted;
        return true;
    }
    char host[NI_MAXHOST];
    // NI_NAMEREQD makes the lookup fail when the host has no name, instead of returning digits;
    // `text` then keeps its old value.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr,
                    0, NI_NAMEREQD) != 0)
        return false;
    text = host;
    return true;
}

std::string toLower(const std::string& text) {
    std::string lower = text;
    // Only ASCII letters change, independent of the locale, so UTF-8 bytes pass through intact.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Usable as an ordering for sorted containers, where names that differ only in case count as the
// same key.
bool caseInsensitiveLess(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

const char* notAvailable() {
    return "Not available";
}

uint32_t traceId(const void* object) {
    // Objects whose addresses differ only in the upper bits share an id, so it serves for display
    // and not as a key.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

} // namespace Quor
