/*
 * Makes files of a chosen size, measures them and splits them into lines.
 */
#include "LogFiles.h"

#include <filesystem>
#include <fstream>

#include "CapturedProgram.h"

namespace logfiles {

bool makeFileOfSize(const std::string& path, int64_t size) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // truncate fills a growing file with zeros and cuts a longer one.
    return testsupport::CapturedProgram::run({"truncate", "-s", std::to_string(size), path}).has_value();
}

int64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // -1 tells a missing file from an empty one, which gives 0.
    return error ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    // A last line without a newline still counts; an unopened file gives none.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace logfiles
