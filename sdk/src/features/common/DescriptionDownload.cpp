#include "DescriptionDownload.h"

#include <strings.h>

#include <cstring>
#include <string>

#include <upnp/upnp.h>

namespace Quor {

namespace {

constexpr char kScheme[] = "http://";
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;

// Closes an open HTTP GET of the UPnP library.
class HttpGet {
public:
    HttpGet() = default;
    ~HttpGet() {
        if (handle_ != nullptr)
            UpnpCloseHttpGet(handle_);
    }
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // The whole body of a 200 answer of at most `limit` bytes.
    bool read(const char* url, std::size_t limit, std::string& body) {
        char* contentType = nullptr;
        int contentLength = 0;
        int status = 0;
        if (UpnpOpenHttpGet(url, &handle_, &contentType, &contentLength, &status,
                            DescriptionDownload::kTimeoutSeconds) != UPNP_E_SUCCESS) {
            handle_ = nullptr;
            return false;
        }
        if (status != 200 || (contentLength > 0 && static_cast<std::size_t>(contentLength) > limit))
            return false;
        char buffer[4096];
        for (;;) {
            std::size_t size = sizeof buffer;
            if (UpnpReadHttpGet(handle_, buffer, &size, DescriptionDownload::kTimeoutSeconds) != UPNP_E_SUCCESS)
                return false;
            if (size == 0)
                return true;
            if (body.size() + size > limit)
                return false;
            body.append(buffer, size);
        }
    }

private:
    void* handle_ = nullptr;
};

} // namespace

bool DescriptionDownload::locationOnAddress(const char* location, const char* address) {
    if (location == nullptr || address == nullptr || strncasecmp(location, kScheme, kSchemeLength) != 0)
        return false;
    const char* host = location + kSchemeLength;
    // A user part ("name@host") would put another host behind the address.
    const std::size_t authorityLength = std::strcspn(host, "/?#");
    if (std::memchr(host, '@', authorityLength) != nullptr)
        return false;
    const std::size_t hostLength = std::strcspn(host, ":/?#");
    return hostLength == std::strlen(address) && std::strncmp(host, address, hostLength) == 0;
}

IXML_Document* DescriptionDownload::fetch(const char* location, const char* answeringAddress) {
    if (!locationOnAddress(location, answeringAddress))
        return nullptr;
    std::string body;
    HttpGet get;
    if (!get.read(location, kMaxBytes, body))
        return nullptr;
    IXML_Document* document = nullptr;
    if (ixmlParseBufferEx(body.c_str(), &document) != IXML_SUCCESS)
        return nullptr;
    return document;
}

} // namespace Quor
