/*
 * Gathers what one HTTP answer's head says, a line at a time. The caller feeds the status line
 * first, which wipes what the previous answer left, then the field lines in order. Splitting a
 * line is left to parseResponseStatus and parseHeaderField; what is kept here is read through the
 * accessors.
 */
#include "HttpResponseHead.h"

#include <strings.h>

#include <string_view>

#include "HttpProtocol.h"
#include "KyvCode.h"

namespace Quor {

namespace {

constexpr std::string_view kMultipartPrefix = "multipart/x-mixed-replace;boundary=";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

HttpResponseHead::HttpResponseHead(int64_t maxContentLength) : maxContentLength_(maxContentLength) {}

void HttpResponseHead::reset() {
    status_ = 0;
    statusText_.clear();
    contentLength_ = -1;
    boundary_.clear();
    hasRange_ = false;
    closesConnection_ = false;
}

int HttpResponseHead::readStatusLine(const char* begin, const char* end) {
    reset();
    return parseResponseStatus(begin, end, status_, statusText_);
}

int HttpResponseHead::readField(const char* begin, const char* end) {
    std::string_view name;
    std::string_view value;
    int result = parseHeaderField(begin, end, name, value);
    if (result != KYVCODE_S_OKAY)
        return result;
    if (name == "Content-Length") {
        // -1 stands for none yet, so a first length of 0 also counts as read and a second field is
        // refused.
        if (contentLength_ >= 0)
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
        return readContentLength(value, maxContentLength_, contentLength_);
    }
    // A value ending in ";boundary=abc" leaves "abc"; with a space after the semicolon the prefix
    // does not match and boundary_ stays as it was.
    if (name == "Content-Type" && value.starts_with(kMultipartPrefix))
        boundary_ = value.substr(kMultipartPrefix.size());
    else if (name == "Range")
        hasRange_ = true;
    else if (name == "Connection" && equalsIgnoringCase(value, "close"))
        closesConnection_ = true;
    return KYVCODE_S_OKAY;
}

} // namespace Quor
