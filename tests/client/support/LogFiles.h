#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files of the rotating-log tests.
namespace logfiles {

// A real file of the given size, made by `truncate -s` in a folder made when missing; false when that
// failed.
bool makeFileOfSize(const std::string& path, int64_t size);
// The file's size, -1 when it does not exist.
int64_t fileSize(const std::string& path);
// The file's lines without their LF ends; a last line without an end is kept too.
std::vector<std::string> readLines(const std::string& path);

} // namespace logfiles
