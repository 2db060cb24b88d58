#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Quor {

struct DeviceInfo;

// The recorder's HTTP/1.1 dialect as the SDK's own sockets write and read it.

// The current time as a request's "Date" value: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDateText();

// Writes the request head from `cursor` on and advances it. `end` is the buffer's last byte, kept for the
// terminating zero. 1, or 1006 when a line does not fit (the request must then not be sent).
int makeHttpRequestHeader(char*& cursor, const char* end, const char* method, const char* url,
                          const DeviceInfo& info, size_t contentSize);
// The same with "Range: <offset>-" before the length line, for resumed downloads.
int makeHttpRequestHeaderEx(char*& cursor, const char* end, const char* method, const char* url,
                            const DeviceInfo& info, size_t contentSize, uint64_t offset);

// The CR of the first CR LF in [begin, end), or null.
const char* findLineEnd(const char* begin, const char* end);

// Status line without its CR LF: protocol word, code, non-empty status text. 1 or 4000011; codes outside
// 0 to 999 are refused too, so that 4001000 + status stays an HTTP error code.
int parseResponseStatus(const char* begin, const char* end, int32_t& status, std::string& statusText);

// One head line without its CR LF. 1 with name and value (views into the line), 2 for the empty line that
// ends the head, 4000011 for a line without a colon or with an empty value.
int parseHeaderField(const char* begin, const char* end, std::string_view& name, std::string_view& value);

// A "Content-Length" value: it must begin with a digit and not exceed `maxLength`. 1 or 4000011.
int readContentLength(std::string_view value, int64_t maxLength, int64_t& length);

// "==QUOR==" + twelve consecutive letters or digits + the counter's final value.
std::string generateMultipartBoundary();
// The same rule from a given counter start (the time-seeded draw picks 1 to 100).
std::string generateMultipartBoundary(unsigned counterStart);

} // namespace Quor
