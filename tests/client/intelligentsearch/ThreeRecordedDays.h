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
constexpr long long kJune3 = kJune1 + 2LL * kDay;

// The value of a "--recording-gap" option: camera 0 records nothing from `from` to `to`.
std::string gap(long long from, long long to);

// The manager with one connected recorder whose camera 0 is recorded on 3, 8 and 14 June 2015 only (or as
// the recording options given say), and whose playback media callback is the test's, registered as the main
// window registers its own: it notes what each slice brought by the slice's user data.
class ThreeRecordedDays : public managertest::ManagerFixture {
protected:
    explicit ThreeRecordedDays(const std::vector<std::string>& recording = threeDays());

    void SetUp() override;

    // Camera 0's recording on the three days, five GOPs a list.
    static std::vector<std::string> threeDays();
    std::vector<std::string> options(const std::vector<std::string>& recording);
    // By user data: whether a picture came.
    std::map<intptr_t, bool> deliveries();

    testsupport::RecorderEmulatorProcess emulator;
    managertest::StoredRecorder recorder;
};

} // namespace intelligentsearchtest
