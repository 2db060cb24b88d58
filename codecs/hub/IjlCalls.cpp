/*
 * Opens the library and fills a table of its calls, handed out only when every lookup succeeded.
 * The table owns the library, so its pointers stay valid while it lives.
 */
#include "IjlCalls.h"

namespace Pux {

std::unique_ptr<IjlCalls> IjlCalls::load() {
    auto calls = std::make_unique<IjlCalls>();
    calls->library_ = HubFolderLibrary::open("ijl15.so");
    if (!calls->library_) {
        return nullptr;
    }
    const HubFolderLibrary& library = *calls->library_;
    const bool complete =
        library.resolve("ijlInit", calls->init) && library.resolve("ijlFree", calls->free) &&
        library.resolve("ijlRead", calls->read) && library.resolve("ijlWrite", calls->write) &&
        library.resolve("ijlGetLibVersion", calls->getLibVersion) &&
        library.resolve("ijlErrorStr", calls->errorStr);
    // A half-filled table is destroyed on return, which also unloads the library.
    return complete ? std::move(calls) : nullptr;
}

} // namespace Pux
