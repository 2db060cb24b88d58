/*
 * Builds a POSIX IPC name: key "a/b" with scope "t1" gives "/a_b.t1".
 */
#include "IpcName.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A POSIX name holds one "/", at its start.
std::string withoutSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

} // namespace

std::string ipcName(const std::string& key) {
    std::string name = "/" + withoutSlashes(key);
    const char* scope = std::getenv("QUORPLD_IPC_SCOPE");
    // An empty scope counts as unset, so no bare dot is added.
    if (scope != nullptr && *scope != '\0') {
        name += "." + withoutSlashes(scope);
    }
    return name;
}
