/*
 * Points the variable at a scratch folder and remembers whether it was set before, so that an
 * unset variable ends up unset again and not empty.
 */
#include "ScopedDataFolder.h"

#include <cstdlib>

namespace testsupport {

namespace {

constexpr char kVariable[] = "QUORPLD_DATA_DIR";

} // namespace

ScopedDataFolder::ScopedDataFolder() {
    if (const char* value = std::getenv(kVariable)) {
        previous_ = value;
    }
    setenv(kVariable, folder_.path().c_str(), 1);
}

ScopedDataFolder::~ScopedDataFolder() {
    if (previous_) {
        setenv(kVariable, previous_->c_str(), 1);
    } else {
        unsetenv(kVariable);
    }
}

} // namespace testsupport
