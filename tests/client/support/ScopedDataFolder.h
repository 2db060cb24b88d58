#pragma once

#include <optional>
#include <string>

#include "ScratchFolder.h"

namespace testsupport {

// A scratch folder as the client's all-users data folder ($QUORPLD_DATA_DIR) while it lives; the variable's
// previous value comes back afterwards.
class ScopedDataFolder {
public:
    ScopedDataFolder();
    ~ScopedDataFolder();
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // The all-users data folder.
    const std::string& path() const { return folder_.path(); }
    // A path below the client's data folder, "<all-users data folder>/QuorPld/<name>".
    std::string dataFile(const std::string& name) const { return path() + "/QuorPld/" + name; }

private:
    ScratchFolder folder_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
