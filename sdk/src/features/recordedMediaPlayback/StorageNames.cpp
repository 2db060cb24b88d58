/*
 * Hands out process-wide unique numbers as text: take counts up from the preferred number,
 * wrapping past FFFFFFFF to 0, until the shared set accepts one; give parses the text back and
 * frees that number.
 */
#include "StorageNames.h"

#include <cstdio>
#include <cstdlib>

namespace Quor {

std::mutex& StorageNames::mutex() {
    static std::mutex lock;
    return lock;
}

std::set<uint32_t>& StorageNames::taken() {
    static std::set<uint32_t> names;
    return names;
}

std::string StorageNames::take(uint32_t preferred) {
    std::lock_guard lock(mutex());
    uint32_t name = preferred;
    while (!taken().insert(name).second)
        ++name;
    char text[9];
    std::snprintf(text, sizeof text, "%08X", name);
    return text;
}

void StorageNames::give(const std::string& name) {
    std::lock_guard lock(mutex());
    taken().erase(static_cast<uint32_t>(std::strtoul(name.c_str(), nullptr, 16)));
}

} // namespace Quor
