/*
 * Writes request heads into a caller's buffer and takes answer heads apart line by line. Writing
 * goes through one bounded append that moves the caller's cursor only past text that fitted
 * completely. For reading, findLineEnd cuts out a line, and the parsers work on that range without
 * its CR LF and set their outputs only on success. Boundary texts for multipart bodies are made
 * here too. Apart from the random and clock sources there is no state between calls.
 */
#include "HttpProtocol.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

#include "CharClasses.h"
#include "DeviceInfo.h"
#include "KyvCode.h"

namespace Quor {

namespace {

// The order matters: the tables are indexed by tm_wday, where 0 is Sunday, and tm_mon, where 0 is
// January.
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Appends formatted text when it fits before `end`; the buffer stays terminated either way.
__attribute__((format(printf, 3, 4))) bool append(char*& cursor, const char* end, const char* format, ...) {
    if (cursor > end)
        return false;
    // The byte at end counts as room for the terminator. With 10 bytes left, room is 10 and at
    // most 9 characters fit; vsnprintf returning 10 or more means the text was cut, and the cursor
    // stays put.
    size_t room = static_cast<size_t>(end - cursor) + 1;
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(cursor, room, format, args);
    va_end(args);
    if (written < 0 || static_cast<size_t>(written) >= room)
        return false;
    cursor += written;
    return true;
}

bool appendDate(char*& cursor, const char* end) {
    return append(cursor, end, "\r\nDate: %s", httpDateText().c_str());
}

int writeHead(char*& cursor, const char* end, const char* method, const char* url, const DeviceInfo& info,
              size_t contentSize, std::optional<uint64_t> rangeOffset) {
    // The chain stops at the first piece that does not fit, leaving the cursor behind the last
    // complete one. Authorization is left out without a credential, Range without an offset. The
    // closing blank line ends the head, so the body belongs at the cursor.
    bool fits =
        append(cursor, end, "%s %s HTTP/1.1\r\nUser-Agent: QuorRemote/1.0 Protocol/1.0", method, url) &&
        appendDate(cursor, end) &&
        append(cursor, end, "\r\nHost: %s:%u", info.ip.c_str(), static_cast<uint16_t>(info.port)) &&
        (info.credential.empty() ||
         append(cursor, end, "\r\nAuthorization: Basic %s", info.credential.c_str())) &&
        (!rangeOffset ||
         append(cursor, end, "\r\nRange: %llu-", static_cast<unsigned long long>(*rangeOffset))) &&
        append(cursor, end,
               "\r\nContent-Length: %zu\r\nContent-Type: text/xml; charset=utf-8\r\nCache-Control: "
               "no-cache\r\n\r\n",
               contentSize);
    return fits ? KYVCODE_S_OKAY : KYVCODE_E_BUFFER_FULL;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlphanumeric(int c) {
    return isDigit(static_cast<char>(c)) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isSpaceOrTab(*p))
        ++p;
    return p;
}

const char* skipWord(const char* p, const char* end) {
    while (p < end && !isSpaceOrTab(*p))
        ++p;
    return p;
}

// Optional sign and leading digits of [begin, end), 0 without digits; false outside 0 to 999.
bool readStatusCode(const char* begin, const char* end, int32_t& status) {
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    int32_t value = 0;
    for (const char* p = begin; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Checked after each digit, so a long run of digits is refused at the fourth significant
        // one, before value could overflow.
        if (value > 999)
            return false;
    }
    // "-0" still passes as 0; other negative codes are refused.
    if (negative && value != 0)
        return false;
    status = value;
    return true;
}

} // namespace

// English names whatever the process locale says.
std::string httpDateText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The text takes 29 characters for a four-digit year, so 40 bytes leave room to spare.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDayNames[utc.tm_wday],
                  utc.tm_mday, kMonthNames[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

int makeHttpRequestHeader(char*& cursor, const char* end, const char* method, const char* url,
                          const DeviceInfo& info, size_t contentSize) {
    return writeHead(cursor, end, method, url, info, contentSize, std::nullopt);
}

int makeHttpRequestHeaderEx(char*& cursor, const char* end, const char* method, const char* url,
                            const DeviceInfo& info, size_t contentSize, uint64_t offset) {
    return writeHead(cursor, end, method, url, info, contentSize, offset);
}

const char* findLineEnd(const char* begin, const char* end) {
    // Stopping one byte early keeps p[1] inside the range. A CR as the very last byte therefore
    // gives null, because its LF is not there yet.
    for (const char* p = begin; p + 1 < end; ++p)
        if (p[0] == '\r' && p[1] == '\n')
            return p;
    return nullptr;
}

// "HTTP/1.1 404 Not Found" gives 404 and "Not Found"; "HTTP/1.1 200" without a text is malformed.
int parseResponseStatus(const char* begin, const char* end, int32_t& status, std::string& statusText) {
    const char* protocol = skipBlanks(begin, end);
    const char* code = skipBlanks(skipWord(protocol, end), end);
    const char* codeEnd = skipWord(code, end);
    const char* text = skipBlanks(codeEnd, end);
    if (text == end || !readStatusCode(code, codeEnd, status))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    statusText.assign(text, end);
    return KYVCODE_S_OKAY;
}

// Splits at the first colon, so "Host: a:80" gives the value "a:80". The views point into the
// caller's line and live only as long as it does. Blanks at the end of the value are kept.
int parseHeaderField(const char* begin, const char* end, std::string_view& name, std::string_view& value) {
    if (begin == end)
        return 2;
    const char* nameBegin = skipBlanks(begin, end);
    const char* colon = nameBegin;
    while (colon < end && *colon != ':')
        ++colon;
    if (colon == end)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    const char* valueBegin = skipBlanks(colon + 1, end);
    if (valueBegin == end)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    name = std::string_view(nameBegin, static_cast<size_t>(colon - nameBegin));
    value = std::string_view(valueBegin, static_cast<size_t>(end - valueBegin));
    return KYVCODE_S_OKAY;
}

int readContentLength(std::string_view value, int64_t maxLength, int64_t& length) {
    // from_chars would accept a minus sign, so the first character must be a digit; this also
    // rules out a negative length.
    if (value.empty() || !isDigit(value.front()))
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    int64_t parsed = 0;
    auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    (void)rest;
    // A number too large for int64_t comes back as an error from from_chars, and the limit catches
    // the rest.
    if (error != std::errc() || parsed > maxLength)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    length = parsed;
    return KYVCODE_S_OKAY;
}

std::string generateMultipartBoundary() {
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    return generateMultipartBoundary(static_cast<unsigned>(generator() % 100 + 1));
}

// Walks the counter through the ASCII codes and keeps letters and digits. From 1, the first hit is
// 48, so the characters are "0123456789AB" and the counter ends at 67: "==QUOR==0123456789AB67".
std::string generateMultipartBoundary(unsigned counterStart) {
    std::string boundary = "==QUOR==";
    unsigned counter = counterStart;
    for (int i = 0; i < 12; ++i) {
        int c;
        do
            c = static_cast<int>(counter++ % 128);
        while (!isAlphanumeric(c));
        boundary += static_cast<char>(c);
    }
    boundary += std::to_string(counter);
    return boundary;
}

} // namespace Quor
