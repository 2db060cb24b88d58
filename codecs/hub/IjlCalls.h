#pragma once

#include "HubFolderLibrary.h"
#include "ijl15.h"

#include <memory>

namespace Pux {

// The JPEG library "ijl15.so" with the calls the Intel JPEG codec makes.
struct IjlCalls {
    // The library with every call, or null when it is missing or lacks one.
    static std::unique_ptr<IjlCalls> load();

    decltype(&ijlInit) init = nullptr;
    decltype(&ijlFree) free = nullptr;
    decltype(&ijlRead) read = nullptr;
    decltype(&ijlWrite) write = nullptr;
    decltype(&ijlGetLibVersion) getLibVersion = nullptr;
    decltype(&ijlErrorStr) errorStr = nullptr;

private:
    std::unique_ptr<HubFolderLibrary> library_;
};

} // namespace Pux
