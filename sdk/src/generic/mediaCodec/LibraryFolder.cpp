/*
 * Finds the folder of its own binary by asking the dynamic loader which loaded object contains
 * libraryFolder's address, then cutting the file name off that object's path.
 */
#include "LibraryFolder.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace Quor {

namespace {

std::string executablePath() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// The loader keeps a library's name as it found it, which may be relative to the folder current then.
std::string absolutePathOf(const char* loadedName) {
    if (loadedName == nullptr || loadedName[0] == '\0')
        return executablePath();
    if (loadedName[0] == '/')
        return loadedName;
    char resolved[PATH_MAX];
    return realpath(loadedName, resolved) ? std::string(resolved) : std::string();
}

} // namespace

std::string libraryFolder() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&libraryFolder), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        map == nullptr)
        return {};
    std::string path = absolutePathOf(map->l_name);
    std::string::size_type slash = path.rfind('/');
    // "/usr/lib/a.so" gives "/usr/lib"; for "/app" the slash itself is kept, giving "/" rather
    // than an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace Quor
