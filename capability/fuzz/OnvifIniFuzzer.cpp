// libFuzzer target over the INI-to-XML conversion: the input is a camera channel's INI file. Every conversion
// must end, leave a well-formed output file (or none) and no temporary file, and the ONVIF records read from it
// stay within their tables.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "QuorCapability.h"

namespace {

// Aborting makes libFuzzer keep the input as a failure, and unlike assert the test stays in builds
// that define NDEBUG.
void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// The static is set on the first call, so every input of the process shares one folder. mkdtemp
// writes the chosen name over the X's in place, hence the mutable string and the path built only
// afterwards.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "onvif-ini-fuzz.XXXXXX").string();
        require(::mkdtemp(name.data()) != nullptr);
        return std::filesystem::path(name);
    }();
    return path;
}

void readBack(const char* path) {
    auto onvif = std::make_unique<OnvifCapability>();
    auto numbers = std::make_unique<CapabilityListEntry[]>(KYVCST_LIST_SLOTS);
    auto mapping = std::make_unique<CapabilityListEntry[]>(KYVCST_LIST_SLOTS);
    onvif->profileNumber.ProfileType.listValue.entries = numbers.get();
    onvif->profileMapping.ProfileType.listValue.entries = mapping.get();
    kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF, onvif.get(), path);
    require(onvif->profileNumber.ProfileType.listValue.count <= KYVCST_LIST_SLOTS);

    auto profile = std::make_unique<StreamProfileCapability>();
    // One block holds four tables end to end, so table k starts at entry k * KYVCST_LIST_SLOTS.
    auto tables = std::make_unique<CapabilityListEntry[]>(4 * KYVCST_LIST_SLOTS);
    profile->ResolutionType.listValue.entries = &tables[0];
    profile->frameRateList.listValue.entries = &tables[KYVCST_LIST_SLOTS];
    profile->QualityType.listValue.entries = &tables[2 * KYVCST_LIST_SLOTS];
    profile->BitrateType.listValue.entries = &tables[3 * KYVCST_LIST_SLOTS];
    std::strcpy(profile->codecName, "H264");
    kyvReadCapabilityFromFile(KYVCST_SESSION_ONVIF_STREAM_PROFILE, profile.get(), path);
    require(profile->ResolutionType.listValue.count <= KYVCST_LIST_SLOTS);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path source = folder() / "1.ini";
    // The unnamed stream closes at the end of this statement, so all the bytes are in the file
    // before the conversion opens it.
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    char output[256] = {};
    require(kyvConvertToXmlFile(source.c_str(), output) == 1);
    // The two entries allowed are 1.ini and the output; a temporary file left beside them would be
    // a third.
    require(std::distance(std::filesystem::directory_iterator(folder()), {}) <= 2);
    if (std::filesystem::exists(output)) {
        // Without XML_PARSE_RECOVER, libxml2 returns null for a document that is not well-formed,
        // which the next check relies on.
        const xmlDocPtr document = xmlReadFile(output, nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        require(document != nullptr);
        xmlFreeDoc(document);
        readBack(output);
        // Removed so that the next input's file count and existence test do not see this output.
        std::filesystem::remove(output);
    }
    return 0;
}
