#pragma once

#include <cstdint>

// The top-level window of the outside setup program ("VADEdaza") on the application's X server, found by its
// name over the root's children. On other platforms there is none. GUI thread only.
class SetupProgramWindow {
public:
    static SetupProgramWindow find();

    bool exists() const { return window_ != 0; }
    // Maps it and puts it above its siblings.
    void raise() const;

private:
    uint32_t window_ = 0;
};
