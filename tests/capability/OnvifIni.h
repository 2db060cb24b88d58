#pragma once

#include <string>

namespace captest {

// The INI file of a camera channel with two profiles, one codec section and one video source; its lines end
// with CR LF, as a recorder writes them.
std::string onvifChannelIni();

// The text with every LF preceded by a CR.
std::string withCrLf(const std::string& text);

// Writes the text to `path` as it stands.
void writeText(const std::string& path, const std::string& text);

// The whole file, or empty when it cannot be read.
std::string readText(const std::string& path);

bool exists(const std::string& path);

// The names in a folder, sorted.
std::string folderListing(const std::string& folder);

} // namespace captest
