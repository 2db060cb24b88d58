#pragma once

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"
#include "RecorderStatusScripts.h"

namespace searchtest {

// Recorder A connected through the real connection manager and B stored with its emulator stopped; the
// settings library's stand-in answers A's status queries as scriptRecorderStatus says.
class RecorderStatusFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        a.port = emulatorA.port();
        b.port = stoppedB.port();
        stoppedB.stop();
        store({&a, &b});
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
        scriptRecorderStatus(settings);
    }

    testsupport::RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    testsupport::RecorderEmulatorProcess stoppedB;
    managertest::StoredRecorder a;
    managertest::StoredRecorder b;
};

} // namespace searchtest
