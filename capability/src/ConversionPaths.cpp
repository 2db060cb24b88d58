/*
 * Derives a conversion's output path and document name from the source path by string work alone,
 * without touching the disk: "/a/cam1.ini" gives "/a/cam1.xml" and "ONVIF_cam1".
 */
#include "ConversionPaths.h"

#include <cstring>

namespace Quor {

namespace {

constexpr size_t kMostSourceLength = 255;
constexpr size_t kMostBaseNameLength = 31;
constexpr size_t kOutputBufferSize = 256;

} // namespace

std::optional<ConversionPaths> ConversionPaths::of(const char* source) {
    if (strnlen(source, kMostSourceLength + 1) > kMostSourceLength) {
        return std::nullopt;
    }
    std::string stem(source);
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    stem.resize(dot);
    const char separator = stem.find('\\') != std::string::npos ? '\\' : '/';
    const size_t split = stem.rfind(separator);
    if (split == std::string::npos) {
        return std::nullopt;
    }
    const std::string baseName = stem.substr(split + 1);
    std::string output = stem.substr(0, split) + separator + baseName + ".xml";
    // The output can outgrow the source: 254 characters ending in ".c" lose 2 and gain 4, and 256
    // leave no room for the zero.
    if (baseName.size() > kMostBaseNameLength || output.size() >= kOutputBufferSize) {
        return std::nullopt;
    }
    return ConversionPaths{std::move(output), "ONVIF_" + baseName, separator};
}

} // namespace Quor
