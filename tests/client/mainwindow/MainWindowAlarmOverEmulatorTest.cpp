// The recorder's alarm status notification, sent over its notify stream, reaches the main window through
// the real SDK and connection manager: one alarm notice for that recorder, and the alarm buttons blink red.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "AlarmStatusNotification.h"
#include "LiveCameraPage.h"
#include "MainWindowFixture.h"
#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "preview_playback/UiNewPageTab.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// A new alarm starts the blinking only more than 2 whole seconds after the tool bars were made: counted from
// the end of the window's construction, which makes them.
constexpr auto kBlinkRuleQuietTime = 3100ms;

// Whether the button shows the picture wherever the picture is opaque.
bool showsPicture(UiBasePushButton& button, const QString& path) {
    const QImage picture = QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull() || shown.size() != button.size()) {
        return false;
    }
    for (int y = 0; y < qMin(picture.height(), shown.height()); ++y) {
        for (int x = 0; x < qMin(picture.width(), shown.width()); ++x) {
            const QRgb expected = picture.pixel(x, y);
            if (qAlpha(expected) == 255 && shown.pixel(x, y) != expected) {
                return false;
            }
        }
    }
    return true;
}

class MainWindowAlarmOverEmulator : public MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        recorder.port = emulator.port();
        store({&recorder});
        watchConnectionManager(manager, connected);
        makeWindow();
        sinceMade.start();
        // The notice is emitted on the manager's thread; the list is the GUI thread's.
        QObject::connect(
            window.get(), &MainWindow::receiveAlarmNotify, window.get(),
            [this](QUuid from) { notices.append(from); }, Qt::QueuedConnection);
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, 60s));
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    testsupport::RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--cameras", "4"}};
    StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
    QElapsedTimer sinceMade;
    QList<QUuid> notices;
};

TEST_F(MainWindowAlarmOverEmulator, TheRecordersAlarmStatusGivesOneNoticeAndTheRedAlarmButton) {
    const auto quietLeft = kBlinkRuleQuietTime - std::chrono::milliseconds(sinceMade.elapsed());
    testsupport::handleEventsFor(std::max(quietLeft, 0ms));
    UiBasePushButton* common = window->getPageFrame()->getCommonToolBar()->getAlarmButton()->getButton();
    ASSERT_FALSE(common->isShowingAlternate());

    ASSERT_TRUE(emulator.pushNotify(kAlarmStatusNotification));
    QElapsedTimer sincePushed;
    sincePushed.start();
    // The button blinks: its look is taken as soon as it turns red.
    bool showsRedPicture = false;
    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        if (!common->isShowingAlternate()) {
            return false;
        }
        showsRedPicture = showsPicture(*common, QStringLiteral("./images/ToolBar/common/alarm-red.png"));
        return true;
    })) << "the alarm button is not red "
        << sincePushed.elapsed() << " ms after the notification";
    EXPECT_TRUE(showsRedPicture);

    // A second notice would follow the first at once: a short wait lets a duplicate show.
    testsupport::handleEventsFor(300ms);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0), recorder.dvrId);
}

} // namespace
} // namespace mainwindowtest
