#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EmulatorOptions.h"

namespace emulator {

// Events of the day indexes as text: "KIND,CAMERA,BEGIN,END", KIND a number or "video-loss" (1), "motion"
// (2), "recording" (4) or "iva" (8); BEGIN and END seconds since 1970, the recorder's wall clock
// "YYYY-MM-DDTHH:MM:SS", or "now-N", N seconds before now (when the options are read). A file holds one event
// a line; blank lines and lines starting with '#' are skipped.
class RecordedEventText {
public:
    static std::optional<RecordedEvent> parse(const std::string& text, int cameraLimit);
    // Appends the file's events; false with the reason on the first bad line or an unreadable file.
    static bool readFile(const std::string& path, int cameraLimit, std::vector<RecordedEvent>& events,
                         std::string& error);
    // "now-N": the second N seconds before now; nothing for any other text.
    static std::optional<long long> secondsAgo(const std::string& text);
};

} // namespace emulator
