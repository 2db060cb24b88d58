/*
 * Creates a scratch file with mkstemp in the TMPDIR folder, or in /tmp when that is unset or
 * empty, and removes its name before returning the stream.
 */
#include "TemporaryFile.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace Quor {

namespace {

// With the 10 characters of "/KYVXXXXXX" the name has at most 256.
constexpr size_t kMaxFolderLength = 246;

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

} // namespace

FILE* TemporaryFile::open() {
    const std::string folder = temporaryFolder();
    if (folder.size() > kMaxFolderLength)
        return nullptr;
    std::string name = folder + "/KYVXXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return nullptr;
    unlink(name.c_str());
    FILE* file = fdopen(descriptor, "w+b");
    // fdopen takes over the descriptor only when it succeeds.
    if (file == nullptr)
        close(descriptor);
    return file;
}

} // namespace Quor
