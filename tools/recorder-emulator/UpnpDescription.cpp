/*
 * Composes the XML description of a UPnP root device and stores it in a freshly made temporary
 * folder. The object remembers only that folder, so the path handed to the caller is good until
 * the folder is removed, at the latest on destruction.
 */
#include "UpnpDescription.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr const char* kDescriptionName = "recorder.xml";

// The last UDN group is seven fixed zeros plus five digits from the port, which stay within 10000
// to 19999: port 8080 gives 18080.
std::string descriptionText(const std::string& host, uint16_t port, const std::string& name) {
    const std::string address = host + ":" + std::to_string(port);
    return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">\n"
           "<specVersion><major>1</major><minor>0</minor></specVersion>\n<device>\n"
           "<deviceType>urn:schemas-upnp-org:device:QuorNVR:1</deviceType>\n<friendlyName>" +
           XmlReplyWriter::escape(name) +
           "</friendlyName>\n<manufacturer>recorder-emulator</manufacturer>\n<modelName>NVR</modelName>\n"
           "<UDN>uuid:0badc0de-0000-4000-8000-0000000" +
           std::to_string(10000 + port % 10000).substr(0, 5) +
           "</UDN>\n<serviceList><service>\n<serviceType>urn:schemas-upnp-org:service:QuorControl:1</"
           "serviceType>\n"
           "<serviceId>urn:upnp-org:serviceId:QuorControl</serviceId>\n<SCPDURL>/scpd.xml</SCPDURL>\n"
           "<controlURL>http://" +
           address +
           "/Quor</controlURL>\n<eventSubURL>/event</eventSubURL>\n"
           "</service></serviceList>\n<presentationURL>http://" +
           address +
           "/</presentationURL>\n"
           "</device>\n</root>\n";
}

} // namespace

std::string UpnpDescription::write(const std::string& address, uint16_t port, const std::string& name,
                                   std::string& error) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/recorder-upnp-XXXXXX";
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "no folder for the UPnP description in " + pattern;
        return {};
    }
    // Kept before the file is written, so that `remove` also clears the folder after a failed
    // write.
    folder_ = pattern;
    const std::string path = folder_ + "/" + kDescriptionName;
    std::ofstream file(path);
    file << descriptionText(address, port, name);
    if (!file) {
        error = "the UPnP description could not be written to " + path;
        return {};
    }
    return path;
}

void UpnpDescription::remove() {
    if (folder_.empty())
        return;
    // With an error code remove_all reports failures without throwing, which matters because the
    // destructor comes through here.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
}

} // namespace emulator
