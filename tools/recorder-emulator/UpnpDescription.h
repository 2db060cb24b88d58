#pragma once

#include <cstdint>
#include <string>

namespace emulator {

// The recorder's own UPnP device description, for a publication on --upnp-address without a description file:
// a recorder root device whose control URL names the emulator's port, so that a client's LAN search finds it
// at the address it was published on. The file lives in a folder of its own below TMPDIR until `remove`.
class UpnpDescription {
public:
    UpnpDescription() = default;
    ~UpnpDescription() { remove(); }
    UpnpDescription(const UpnpDescription&) = delete;
    UpnpDescription& operator=(const UpnpDescription&) = delete;

    // Writes the description of a recorder named `name` listening on `address`:`port`; its path, or an empty
    // text with the reason in `error`.
    std::string write(const std::string& address, uint16_t port, const std::string& name, std::string& error);
    void remove();

private:
    std::string folder_;
};

} // namespace emulator
