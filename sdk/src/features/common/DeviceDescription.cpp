/*
 * Reads single texts out of a parsed device description and takes the port from a control URL; a
 * missing document or element ends as null, so callers need only check results.
 */
#include "DeviceDescription.h"

#include <cstring>

namespace Quor {

namespace {

constexpr char kRecorderType[] = ":QuorNVR:";
constexpr char kUrlScheme[] = "http://";
constexpr std::size_t kUrlSchemeLength = sizeof kUrlScheme - 1;

} // namespace

DeviceDescription::DeviceDescription(IXML_Document* document) : document_(document) {}

DeviceDescription::~DeviceDescription() {
    if (document_ != nullptr)
        ixmlDocument_free(document_);
}

bool DeviceDescription::isRecorder() const {
    const char* type = value("deviceType");
    return type != nullptr && std::strstr(type, kRecorderType) != nullptr;
}

// A null document also gives null, so isRecorder answers false when there was nothing to parse.
const char* DeviceDescription::value(const char* elementName) const {
    if (document_ == nullptr)
        return nullptr;
    IXML_Element* element = ixmlDocument_getElementById(document_, elementName);
    if (element == nullptr)
        return nullptr;
    // An element's text is a child node of its own, so the value is read from that child and not
    // from the element.
    IXML_Node* text = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(element));
    if (text == nullptr)
        return nullptr;
    const char* content = ixmlNode_getNodeValue(text);
    return content != nullptr && content[0] != '\0' ? content : nullptr;
}

std::optional<uint32_t> DeviceDescription::controlUrlPort(const char* url) {
    // Only the host part may hold the port: a colon further on belongs to the path.
    if (url == nullptr || std::strlen(url) <= kUrlSchemeLength ||
        std::strncmp(url, kUrlScheme, kUrlSchemeLength) != 0)
        return std::nullopt;
    const char* host = url + kUrlSchemeLength;
    const char* hostEnd = host + std::strcspn(host, "/");
    const char* colon = static_cast<const char*>(std::memchr(host, ':', static_cast<std::size_t>(hostEnd - host)));
    if (colon == nullptr || colon + 1 == hostEnd)
        return std::nullopt;
    uint32_t port = 0;
    for (const char* digit = colon + 1; digit != hostEnd; ++digit) {
        if (*digit < '0' || *digit > '9')
            return std::nullopt;
        port = port * 10 + static_cast<uint32_t>(*digit - '0');
        // Checking after each digit keeps port below 655360 before the test, so a long run of
        // digits cannot wrap around.
        if (port > 65535)
            return std::nullopt;
    }
    return port;
}

} // namespace Quor
