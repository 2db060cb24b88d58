/*
 * Recognises the options that change how the recorder answers and applies them to the struct's
 * fields. The flags are the names in kAnswerFlags; a new flag needs its own branch in apply() as
 * well.
 */
#include "RecorderAnswerOptions.h"

#include <set>

#include "TextFields.h"

namespace emulator {

namespace {

const std::set<std::string> kAnswerFlags = {"--backup-store-only", "--download-folder-only",
                                            "--take-unknown-actions"};

} // namespace

bool RecorderAnswerOptions::isOption(const std::string& name) {
    return name == "--recording-key" || kAnswerFlags.contains(name);
}

bool RecorderAnswerOptions::isFlag(const std::string& name) {
    return kAnswerFlags.contains(name);
}

// Pass only names that isOption() accepts, because a name that matches no flag is handled as
// --recording-key.
bool RecorderAnswerOptions::apply(const std::string& name, const std::string& value, std::string& error) {
    if (name == "--backup-store-only") {
        backupFromRecordings = false;
        return true;
    }
    if (name == "--download-folder-only") {
        ownDownloads = false;
        return true;
    }
    if (name == "--take-unknown-actions") {
        takeUnknownActions = true;
        return true;
    }
    // Set before the value is checked, so `error` means something only when the result is false.
    error = "bad --recording-key " + value + " (1..255)";
    return TextFields::number<uint32_t>(value, recordingKey, 1, 255);
}

} // namespace emulator
