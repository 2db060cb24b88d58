#include "DemoRecorderOptions.h"

#include <fstream>
#include <string_view>

namespace testsupport {

namespace {

// The demo's files, as the options name them from the repository's top folder.
constexpr std::string_view kDemoFolder = "tools/demo-seed/";

// A value names at most one file, at its start or behind "PATH=".
std::string withFullPath(std::string value) {
    const size_t at = value.find(kDemoFolder);
    if (at != std::string::npos) {
        value.replace(at, kDemoFolder.size(), std::string(QUOR_DEMO_SEED_FOLDER) + "/");
    }
    return value;
}

} // namespace

std::vector<std::string> demoRecorderOptions() {
    std::ifstream file(std::string(QUOR_DEMO_SEED_FOLDER) + "/recorder-options.txt");
    std::vector<std::string> options;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t blank = line.find(' ');
        options.push_back(line.substr(0, blank));
        if (blank != std::string::npos) {
            options.push_back(withFullPath(line.substr(blank + 1)));
        }
    }
    return options;
}

} // namespace testsupport
