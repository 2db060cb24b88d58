#pragma once

#include <map>
#include <string>
#include <vector>

namespace emulator {

// What the command line sets for the tool service's side: downloads, uploads and two-way audio.
struct ToolOptions {
    // "/Download/Quor/<path>" answers the file <downloadFolder>/<path>.
    std::string downloadFolder;
    // Further request paths answered with a file's bytes.
    std::map<std::string, std::string> files;
    // Progress values notified after each upload, and the kind they name (default: the upload's form name).
    std::vector<int> uploadProgress;
    std::string uploadKind;
    // The pause before each of those notifications but the first.
    int uploadProgressPauseMs = 20;
    // Period of the tone parts on a two-way read stream; 0 sends only the parts a test pushes.
    int twoWayToneMs = 40;

    static bool isOption(const std::string& name);
    // False with `error` set when the value is not usable.
    bool apply(const std::string& name, const std::string& value, std::string& error);
};

} // namespace emulator
