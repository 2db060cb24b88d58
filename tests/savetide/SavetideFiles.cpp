#include "SavetideFiles.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "CapturedProgram.h"

namespace savetidefiles {

namespace {

std::vector<std::string> splitLines(const std::vector<uint8_t>& output) {
    std::istringstream in(std::string(output.begin(), output.end()));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string savetideFile(const testsupport::ScopedDataFolder& data, const std::string& name) {
    return data.dataFile("Savetide/" + name);
}

std::vector<std::string> logFamilyFiles(const testsupport::ScopedDataFolder& data, const std::string& stem) {
    std::vector<std::string> files;
    for (int number = 1; number <= 5; ++number) {
        files.push_back(savetideFile(data, stem + "_" + std::to_string(number) + ".txt"));
    }
    return files;
}

std::optional<std::vector<std::string>> sqliteRows(const std::string& file, const std::string& sql) {
    const auto output = testsupport::CapturedProgram::run({"sqlite3", "-bail", file, sql});
    if (!output) {
        return std::nullopt;
    }
    return splitLines(*output);
}

std::vector<std::string> grepLines(const std::string& pattern, const std::vector<std::string>& files) {
    std::vector<std::string> arguments = {"grep", "-E", "-h", "--", pattern};
    // grep fails on a missing file even when another matches.
    std::copy_if(files.begin(), files.end(), std::back_inserter(arguments),
                 [](const std::string& file) { return std::filesystem::exists(file); });
    if (arguments.size() == 5) {
        return {};
    }
    const auto output = testsupport::CapturedProgram::run(arguments);
    return output ? splitLines(*output) : std::vector<std::string>();
}

} // namespace savetidefiles
