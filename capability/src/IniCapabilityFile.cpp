/*
 * Loads an INI file once into lines and answers lookups from memory. The constructor splits the
 * text and notes which lines begin with "["; section searches look only at those, and value()
 * walks on from the header that sectionStart found until the next one. The lines do not change
 * after construction, so the pointer passed between the two stays valid.
 */
#include "IniCapabilityFile.h"

#include <strings.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Quor {

namespace {

constexpr size_t kLineChunk = 511;

bool isAsciiLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of a line when it holds `key` followed by optional blanks and tabs and "=". Only then: a line
// whose key merely begins with `key` ("Resolution1.FramerateType" for "Resolution1") does not answer for it.
bool keyLineValue(const std::string& line, const std::string& key, std::string& value) {
    if (line.compare(0, key.size(), key) != 0) {
        return false;
    }
    size_t at = key.size();
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    if (at == line.size() || line[at] != '=') {
        return false;
    }
    ++at;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    // Without a CR, npos - at still exceeds the rest of the line, so substr takes all of it.
    // "Key=" gives an empty value yet counts as found, which ends the search in value().
    value = line.substr(at, line.find('\r', at) - at);
    return true;
}

} // namespace

IniCapabilityFile::IniCapabilityFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        // The second condition gives an empty line its one entry. A line of 1200 bytes becomes
        // pieces of 511, 511 and 178, and a piece that begins with "[" is noted as a header like
        // any other line.
        for (size_t chunk = start; chunk < end || chunk == start; chunk += kLineChunk) {
            lines_.push_back(text.substr(chunk, std::min(kLineChunk, end - chunk)));
            if (!lines_.back().empty() && lines_.back()[0] == '[') {
                headers_.push_back(lines_.size() - 1);
            }
        }
        start = next;
    }
}

bool IniCapabilityFile::hasSection(const std::string& name) const {
    // The closing bracket is compared too, which keeps "Profile1" from matching "[Profile10]".
    const std::string header = "[" + name + "]";
    for (size_t line : headers_) {
        if (strncasecmp(lines_[line].c_str(), header.c_str(), header.size()) == 0) {
            return true;
        }
    }
    return false;
}

const std::string* IniCapabilityFile::sectionStart(const std::string& section) const {
    const std::string header = "[" + section + "]";
    for (size_t line : headers_) {
        const std::string& text = lines_[line];
        if (text.compare(0, header.size(), header) == 0 &&
            (text.size() == header.size() || !isAsciiLetterOrDigit(text[header.size()]))) {
            return &text;
        }
    }
    return nullptr;
}

std::string IniCapabilityFile::value(const std::string& section, const std::string& key) const {
    const std::string* header = sectionStart(section);
    if (!header) {
        return {};
    }
    std::string value;
    // The vector stores its lines contiguously, so stepping the pointer from the header visits the
    // section's lines in file order.
    for (const std::string* line = header + 1; line != lines_.data() + lines_.size(); ++line) {
        if (!line->empty() && (*line)[0] == '[') {
            break;
        }
        if (keyLineValue(*line, key, value)) {
            return value;
        }
    }
    return {};
}

} // namespace Quor
