#include "TimeLineWidgetFixture.h"

#include <QTest>

#include <mutex>

#include "ScriptCameraRights.h"

namespace timelinetest {
namespace {

// The account's camera count; it may view cameras 0 to 3 only.
constexpr int kAccountCameras = 40;
// Held by the search callback while it hands an answer over, so that the time line cannot go in between.
std::mutex shownTimeLineMutex;
UiProgressBar* shownTimeLine = nullptr;

void showTimeLine(UiProgressBar* timeLine) {
    std::lock_guard lock(shownTimeLineMutex);
    shownTimeLine = timeLine;
}

} // namespace

std::vector<std::string> TimeLineWidgetFixture::emulatorOptions() const {
    return {"--cameras", "8"};
}

void TimeLineWidgetFixture::SetUp() {
    TimeLineFixture::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    testsupport::scriptCameraRights(settings, "ops", kAccountCameras, {0, 1, 2, 3});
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
