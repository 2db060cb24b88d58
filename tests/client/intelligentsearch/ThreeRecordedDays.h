#pragma once

#include <QDateTime>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ManagerFixture.h"

namespace intelligentsearchtest {

constexpr uint32_t kJune1 = 1433116800;
constexpr uint32_t kDay = 86400;

// The manager with one connected recorder whose camera 0 is recorded on 3, 8 and 14 June 2015 only, and
// whose playback media callback is the test's, registered as the main window registers its own: it notes
// what each slice brought by the slice's user data.
class ThreeRecordedDays : public managertest::ManagerFixture {
protected:
    void SetUp() override;

    std::vector<std::string> options();
    // By user data: whether a picture came.
    std::map<intptr_t, bool> deliveries();

    testsupport::RecorderEmulatorProcess emulator{options()};
    managertest::StoredRecorder recorder;
};

} // namespace intelligentsearchtest
