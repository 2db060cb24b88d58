#pragma once

#include <cstdint>
#include <optional>

#include <upnp/ixml.h>

namespace Quor {

// A device description document fetched during a device search; owns the parsed document, so the texts
// it hands out live as long as it does.
class DeviceDescription {
public:
    explicit DeviceDescription(IXML_Document* document);
    ~DeviceDescription();
    DeviceDescription(const DeviceDescription&) = delete;
    DeviceDescription& operator=(const DeviceDescription&) = delete;

    // Whether the device type names a recorder (":QuorNVR:").
    bool isRecorder() const;
    // The text of the element's first child; null when the element or its text is missing or empty.
    const char* value(const char* elementName) const;

    // The port of an "http://host:port/..." control URL; nothing when the URL carries no such number.
    static std::optional<uint32_t> controlUrlPort(const char* url);

private:
    IXML_Document* document_;
};

} // namespace Quor
