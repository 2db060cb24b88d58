/*
 * Converts a setting item between its one-line text and a record. Parsing cuts the line at the
 * first ':' and splits only the part before it at each '/', so the text may hold both signs
 * freely. The first three parts are the numbers of the entry and the item; further parts are
 * attributes, kept in their order. Formatting joins the same pieces again.
 */
#include "SettingRecord.h"

#include <cctype>

#include "TextFields.h"

namespace emulator {

namespace {

bool isAttributeName(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char letter : name)
        if (!std::isalnum(static_cast<unsigned char>(letter)) && letter != '_' && letter != '-')
            return false;
    // "name" is refused because the item's own number goes out under that attribute name, and XML
    // allows an attribute only once per element.
    return name != "name";
}

// Empty parts are kept, so "1//2" gives three parts and an empty text gives one. The positions of
// group, uid and item thus never shift.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<SettingRecord> SettingRecord::parse(const std::string& line, std::string& error) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
        error = "no ':' before the text";
        return std::nullopt;
    }
    const std::vector<std::string> parts = split(line.substr(0, colon), '/');
    SettingRecord record;
    record.text = line.substr(colon + 1);
    if (parts.size() < 3 || !TextFields::parseInt(parts[0], record.group) ||
        !TextFields::parseInt(parts[1], record.uid) || !TextFields::parseInt(parts[2], record.item)) {
        error = "expected GROUP/UID/ITEM before ':'";
        return std::nullopt;
    }
    for (std::size_t index = 3; index < parts.size(); ++index) {
        // Without '=' the substr takes the whole part; the check below then refuses it before the
        // value is cut out.
        const std::size_t equals = parts[index].find('=');
        std::string name = parts[index].substr(0, equals);
        int value = 0;
        if (equals == std::string::npos || !isAttributeName(name) ||
            !TextFields::parseInt(parts[index].substr(equals + 1), value)) {
            error = "bad attribute " + parts[index] + " (NAME=NUMBER)";
            return std::nullopt;
        }
        // The number is written out afresh, so the stored value is its plain decimal form and not
        // the characters of the line.
        record.attributes.emplace_back(std::move(name), std::to_string(value));
    }
    return record;
}

std::string SettingRecord::format() const {
    std::string line = std::to_string(group) + "/" + std::to_string(uid) + "/" + std::to_string(item);
    for (const auto& [name, value] : attributes)
        line += "/" + name + "=" + value;
    return line + ":" + text;
}

} // namespace emulator
