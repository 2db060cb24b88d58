// The main function of the client's test programs: one QApplication for all tests of the program, on the
// offscreen platform unless QT_QPA_PLATFORM names another. Without a runtime folder Qt makes one in /tmp and
// leaves it; the program gives it a scratch folder instead. A test rerun on a small volume mounts it first.
#include <QApplication>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "SmallVolume.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A test that reran itself on a small volume: that volume is the temporary folder from the start.
    if (!testsupport::SmallVolume::mountWhenAsked()) {
        return testsupport::kSmallVolumeRefused;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const testsupport::ScratchFolder runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().c_str());
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
