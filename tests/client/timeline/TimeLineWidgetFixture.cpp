#include "TimeLineWidgetFixture.h"

#include <QTest>

#include <cstring>
#include <mutex>

#include "QuorSetting.h"

namespace timelinetest {
namespace {

constexpr int kViewableCameras = 4;
// Held by the search callback while it hands an answer over, so that the time line cannot go in between.
std::mutex shownTimeLineMutex;
UiProgressBar* shownTimeLine = nullptr;

void showTimeLine(UiProgressBar* timeLine) {
    std::lock_guard lock(shownTimeLineMutex);
    shownTimeLine = timeLine;
}

void scriptCameraRights(testsupport::SettingLibraryStandIn& settings) {
    testsupport::SettingScript userList;
    userList.fill = [](void*, void* header) {
        auto* table = static_cast<SettingListHeader*>(header);
        table->count = 1;
        static_cast<UserEntry*>(table->entries)[0].id = 3;
    };
    settings.scriptAnyHandle(testsupport::SettingExport::Get, 4000001, userList);
    testsupport::SettingScript users;
    users.fill = [](void*, void* header) {
        auto* entries = static_cast<UserEntry*>(static_cast<SettingListHeader*>(header)->entries);
        std::strcpy(entries[0].account.userName, "ops");
        entries[0].account.cameraCount = 40;
        for (int camera = 0; camera < kViewableCameras; ++camera)
            entries[0].account.cameras[camera] = 1;
    };
    settings.scriptAnyHandle(testsupport::SettingExport::Get, 4000000, users);
}

} // namespace

std::vector<std::string> TimeLineWidgetFixture::emulatorOptions() const {
    return {"--cameras", "8"};
}

void TimeLineWidgetFixture::SetUp() {
    TimeLineFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    scriptCameraRights(settings);
    store({&a});
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    ASSERT_TRUE(QTest::qWaitFor([this] { return entry(a.dvrId).userCameraRight[0] != 0; }, 20000));
    timeLine = std::make_unique<UiProgressBar>(nullptr, standInSearchCallback);
    showTimeLine(timeLine.get());
    timeLine->resize(kTimeLineWidth, 126);
    timeLine->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(timeLine.get()));
}

void TimeLineWidgetFixture::TearDown() {
    showTimeLine(nullptr);
    timeLine.reset();
    ManagerFixture::TearDown();
}

intptr_t TimeLineWidgetFixture::standInSearchCallback(intptr_t event, intptr_t data, intptr_t) {
    std::lock_guard lock(shownTimeLineMutex);
    if (shownTimeLine != nullptr)
        shownTimeLine->handSearchAnswerToRow(static_cast<KyvCode>(event),
                                             reinterpret_cast<const KyvEventSearchInfo*>(data), 0);
    return 0;
}

} // namespace timelinetest
