#pragma once

#include <string>

namespace Quor::backup {

// The local folder of a backup and the folders inside it.
class BackupFolder {
public:
    static constexpr size_t kMaxPathLength = 255;

    // Leading and trailing blanks go, every run of slashes and backslashes becomes one "/", and the text
    // ends in one "/" (an empty text stays empty). 1, or 1006 when the result is longer than 255.
    static int normalise(const char* text, std::string& out);
    // Creates every missing folder of a text ending in "/". 1, or 1008 when an entry on the way is not a
    // folder or cannot be made.
    static int create(const std::string& folder);
};

} // namespace Quor::backup
