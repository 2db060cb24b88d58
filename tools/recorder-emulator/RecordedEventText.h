#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EmulatorOptions.h"

namespace emulator {

// Events of the day indexes as text: "KIND,CAMERA,BEGIN,END", KIND a number or "video-loss" (1), "motion" (2)
// or "iva" (8); BEGIN and END seconds since 1970 or the recorder's wall clock "YYYY-MM-DDTHH:MM:SS". A file
// holds one event a line; blank lines and lines starting with '#' are skipped.
class RecordedEventText {
public:
    static std::optional<RecordedEvent> parse(const std::string& text, int cameraLimit);
    // Appends the file's events; false with the reason on the first bad line or an unreadable file.
    static bool readFile(const std::string& path, int cameraLimit, std::vector<RecordedEvent>& events,
                         std::string& error);
};

} // namespace emulator
