/*
 * Brings a folder text into one uniform form and creates the folders it names from the outermost
 * inwards. create relies on the trailing slash that normalise adds: a folder is made for the text
 * before a slash, so a last name without one would be skipped.
 */
#include "BackupFolder.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "CharClasses.h"
#include "KyvCode.h"

namespace Quor::backup {

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Where the folders to create begin: behind a drive's ":/", else behind the first character.
size_t firstCreatedSeparator(const std::string& folder) {
    // "D:/a/b/" gives 3, so the first folder made is "D:/a"; "/a/b/" gives 1, which skips the root
    // slash and starts with "/a".
    const size_t drive = folder.find(":/");
    return drive != std::string::npos ? drive + 2 : 1;
}

bool ensureDirectory(const std::string& path) {
    struct stat status{};
    if (stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    // Another worker may create the same folder between stat and mkdir, so EEXIST counts as
    // success.
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

} // namespace

int BackupFolder::normalise(const char* text, std::string& out) {
    while (isWhiteSpace(*text))
        ++text;
    std::string result;
    // For example, "C:\\data\/x" becomes "C:/data/x/".
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        if (!isSeparator(*cursor))
            result += *cursor;
        else if (result.empty() || result.back() != '/')
            result += '/';
    }
    while (!result.empty() && isWhiteSpace(result.back()))
        result.pop_back();
    if (!result.empty() && result.back() != '/')
        result += '/';
    // The added slash counts towards the limit, and out stays unchanged when the text is too long.
    if (result.size() > kMaxPathLength)
        return KYVCODE_E_BUFFER_FULL;
    out = result;
    return KYVCODE_S_OKAY;
}

int BackupFolder::create(const std::string& folder) {
    for (size_t slash = folder.find('/', firstCreatedSeparator(folder)); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        if (!ensureDirectory(folder.substr(0, slash)))
            return KYVCODE_E_DIRECTORY_CREATE_FAILED;
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
