#pragma once

#include "RecorderCameraTree.h"

namespace searchtest {

// The live view's camera tree as the log viewers read it: the connection manager's recorders, each with the
// cameras 0 to 3, registered with UiGlobalHolder while it lives. GUI thread.
class FourCameraTree : public testsupport::RecorderCameraTree {
public:
    FourCameraTree() : RecorderCameraTree({4}) {}
};

} // namespace searchtest
