/*
 * Turns one option name and its value into a field of the options. The error text is prepared
 * before the check, so it is filled in on success as well and means something only when apply
 * returns false.
 */
#include "ToolOptions.h"

#include <set>

#include "TextFields.h"

namespace emulator {

namespace {

const std::set<std::string> kNames = {"--download-folder", "--file", "--upload-progress", "--upload-kind",
                                      "--two-way-tone"};

bool parseValues(const std::string& text, std::vector<int>& values) {
    std::vector<int> parsed;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        int value = 0;
        // Without a further comma the length is huge and substr stops at the end of the text.
        // "10,,20" and an empty text fail, as an empty piece is no number.
        if (!TextFields::parseInt(text.substr(start, comma - start), value))
            return false;
        parsed.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // Assigned only after every piece has parsed, so a bad list leaves the former values.
    values = parsed;
    return true;
}

} // namespace

bool ToolOptions::isOption(const std::string& name) {
    return kNames.contains(name);
}

bool ToolOptions::apply(const std::string& name, const std::string& value, std::string& error) {
    if (name == "--download-folder") {
        downloadFolder = value;
        error = "empty --download-folder";
        return !value.empty();
    }
    if (name == "--file") {
        const std::size_t equals = value.find('=');
        error = "bad --file " + value + " (PATH=FILE)";
        // The first '=' divides: "/a=b=c" maps "/a" to the file "b=c". A repeated path replaces
        // its earlier file.
        if (equals == std::string::npos || equals == 0 || value[0] != '/' || equals + 1 == value.size())
            return false;
        files[value.substr(0, equals)] = value.substr(equals + 1);
        return true;
    }
    if (name == "--upload-progress") {
        error = "bad --upload-progress " + value + " (VALUE,VALUE,...)";
        return parseValues(value, uploadProgress);
    }
    if (name == "--upload-kind") {
        uploadKind = value;
        error = "empty --upload-kind";
        return !value.empty();
    }
    // Every name not handled above ends up here, so callers must ask isOption first.
    error = "bad --two-way-tone " + value + " (MS, 0 for none)";
    return TextFields::parseInt(value, twoWayToneMs) && twoWayToneMs >= 0 && twoWayToneMs <= 10000;
}

} // namespace emulator
