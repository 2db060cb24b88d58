#pragma once

#include <cstdint>
#include <string>

namespace emulator {

// How the recorder answers where no test has told it otherwise: as a recorder with recordings does. Each
// option here puts a plainer answer in place of one of these, for a test that sets that part up itself
// (the recordings under another key, the backup and downloads it stores, any setting action it sends).
struct RecorderAnswerOptions {
    // The day-index key of a run of recording (4, the recording kind; video loss is 1).
    uint32_t recordingKey = 4;
    // The backup service answers sizes from the recordings and serves lists and files for them, and the
    // player package; off: only what the control paths stored, and the size they set (0 until then).
    bool backupFromRecordings = true;
    // The tool service offers the recorder's own files where the download folder has none (region pictures,
    // IP-camera capability files); off: only the download folder and the given files.
    bool ownDownloads = true;
    // A setting action (Action 15) that the recorder does not know is refused with 400; on: answered with
    // an empty Response and kept nowhere.
    bool takeUnknownActions = false;

    static bool isOption(const std::string& name);
    // Options that take no value.
    static bool isFlag(const std::string& name);
    // False with `error` set when the value is not usable.
    bool apply(const std::string& name, const std::string& value, std::string& error);
};

} // namespace emulator
