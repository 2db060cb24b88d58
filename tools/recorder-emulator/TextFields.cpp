/*
 * Parses and splits text strictly, and reads files either as numbered lines or as raw bytes.
 * Failure is reported by the return value, not by an exception of its own.
 */
#include "TextFields.h"

#include <fstream>
#include <iterator>

namespace emulator {

bool TextFields::parseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    // from_chars accepts no leading blank or '+' and reports overflow. "12a" parses 12 but leaves
    // rest before the end, so it is refused.
    auto [rest, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc() && rest == end;
}

std::vector<std::string> TextFields::split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The last piece is added even when empty, so an empty text gives one empty piece.
    parts.push_back(text.substr(start));
    return parts;
}

bool TextFields::splitAt(const std::string& text, char separator, std::string& left, std::string& right) {
    const std::size_t at = text.find(separator);
    // A separator at the end is accepted and leaves the right side empty.
    if (at == std::string::npos || at == 0)
        return false;
    left = text.substr(0, at);
    right = text.substr(at + 1);
    return true;
}

bool TextFields::readLines(const std::string& path, std::vector<Line>& lines, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    // Skipped lines are counted too, so the number matches the line in the file.
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() != '#')
            lines.push_back({number, line});
    }
    return true;
}

bool TextFields::readBytes(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace emulator
