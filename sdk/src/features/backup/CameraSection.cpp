/*
 * Turns one camera-list entry into the text of its ini section by walking from separator to
 * separator and reading the two times and the camera in place. A separator that is not found
 * yields npos, which the later searches pass on until the next digit check returns the empty text.
 */
#include "CameraSection.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Quor::backup {

namespace {

constexpr const char* kBlockListPrefix = "/Quor/BU/B/";
constexpr size_t kSectionLineSize = 256;
// Keeps the whole section within its line.
constexpr int kMaxCameraTextLength = 160;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The position behind the next `c` from `from`, or npos.
size_t behind(const std::string& text, char c, size_t from) {
    if (from == std::string::npos)
        return from;
    const size_t found = text.find(c, from);
    return found == std::string::npos ? found : found + 1;
}

bool startsNumber(const std::string& text, size_t position) {
    return position != std::string::npos && position < text.size() && isDigit(text[position]);
}

} // namespace

std::string CameraSection::of(const std::string& entry, const KyvBackupPeriod& period) {
    if (entry.rfind(kBlockListPrefix, 0) != 0)
        return {};
    const size_t startAt = behind(entry, '-', std::char_traits<char>::length(kBlockListPrefix));
    if (!startsNumber(entry, startAt))
        return {};
    // Steps over the rest of the first part and the next form: in "/Quor/BU/B/L-100-0/L-200-0/3.x"
    // it goes from "100" to "200".
    const size_t endAt = behind(entry, '-', behind(entry, '/', behind(entry, '-', startAt)));
    if (!startsNumber(entry, endAt))
        return {};
    const size_t cameraAt = behind(entry, '/', behind(entry, '-', endAt));
    if (!startsNumber(entry, cameraAt))
        return {};
    unsigned long start = std::strtoul(entry.c_str() + startAt, nullptr, 10);
    unsigned long end = std::strtoul(entry.c_str() + endAt, nullptr, 10);
    start = std::max<unsigned long>(start, period.startTime.high);
    // The outer max keeps the end from falling before the start: an entry 300 to 400 against a
    // period ending at 180 gives 300 and 300.
    end = std::max(std::min<unsigned long>(end, period.endTime.high), start);
    const size_t cameraEnd = entry.find('.', cameraAt);
    // Without a dot the camera text runs to the end of the entry.
    const std::string camera = entry.substr(cameraAt, cameraEnd == std::string::npos ? cameraEnd : cameraEnd - cameraAt);
    char line[kSectionLineSize];
    std::snprintf(line, sizeof line, "[Camera%.*s]\n\tstartTime=%lu\n\tendTime=%lu\n\n", kMaxCameraTextLength,
                  camera.c_str(), start, end);
    return line;
}

} // namespace Quor::backup
