#pragma once

#include <optional>
#include <string>

namespace Quor {

// Where a conversion writes: beside the source, with the same base name and the extension "xml".
struct ConversionPaths {
    std::string output;
    std::string documentName; // "ONVIF_" + base name
    char separator;           // the source's folder separator, "\" before "/"

    // The source cut at its last "."; the base name after its last backslash, or else its last slash. Nothing
    // for a source above 255 characters, without "." or separator, with a base name above 31 characters, or
    // whose output path would not fit 256 bytes with its zero.
    static std::optional<ConversionPaths> of(const char* source);
};

} // namespace Quor
