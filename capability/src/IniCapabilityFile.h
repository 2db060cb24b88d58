#pragma once

#include <string>
#include <vector>

namespace Quor {

// The INI capability file of an ONVIF camera channel, read whole into lines for the conversion. Lines end at
// LF with a trailing CR removed and are taken 511 bytes at a time (a longer line continues as a further
// line). Comments and quoting are not interpreted. A file that cannot be read behaves as an empty one.
class IniCapabilityFile {
public:
    explicit IniCapabilityFile(const char* path);

    // Whether some line begins with "[name]", in any letter case.
    bool hasSection(const std::string& name) const;

    // The value of `key` in the first section headed "[section]" (letter case counts, the header not
    // continued by a letter or digit): the first line of that section that holds the key, optional blanks and
    // tabs and "="; the text after the "=" without leading blanks and tabs, up to a CR. Empty when the
    // section or key is missing; the section ends at the next line that begins with "[".
    std::string value(const std::string& section, const std::string& key) const;

private:
    const std::string* sectionStart(const std::string& section) const;

    std::vector<std::string> lines_;
    std::vector<size_t> headers_; // lines that begin with "["
};

} // namespace Quor
