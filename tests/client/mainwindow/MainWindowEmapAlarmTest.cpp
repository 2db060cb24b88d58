// The recorder's alarm status notification, sent by the recorder emulator over its notify stream, reaches the
// e-map frame of the real main window through the SDK, the connection manager and the window's
// receiveAlarmNotify: the compact view shows the map the recorder's icon stands on and the icon blinks until
// the window's alarm reset; a panel not shown is asked back into the page column. The frame's download of
// the recorder's map set switches the window's input off for its wait.
#include <gtest/gtest.h>

#include <QLabel>
#include <QList>
#include <QSignalSpy>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../emap/EmapSetOnDisk.h"
#include "AlarmStatusNotification.h"
#include "LiveCameraPage.h"
#include "MainWindowFixture.h"
#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapMapNode.h"
#include "interface/emap/IfEmap.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "widgets/UiWindowTitleFrame.h"

namespace emapmainwindowtest {
namespace {

using namespace std::chrono_literals;

constexpr int kTopLevelMaps = 8;
constexpr int kAlarmedMap = 3;

class EmapAlarmThroughMainWindow : public mainwindowtest::MainWindowFixture {
protected:
    void SetUp() override {
        std::vector<std::string> options{"--user", "ops:s3cret", "--cameras", "4"};
        const std::vector<std::string> extra = extraEmulatorOptions();
        options.insert(options.end(), extra.begin(), extra.end());
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
        ASSERT_TRUE(emulator->started());
        recorder.port = emulator->port();
        store({&recorder});
        storeRecorderOnAlarmedMap();
        mainwindowtest::watchConnectionManager(manager, connected);
        makeWindow();
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, 60s));
        frame = window->findChild<UiEmap*>();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        DVRConnectManager::setConstructionObserver(nullptr);
    }
    virtual std::vector<std::string> extraEmulatorOptions() const { return {}; }

    // The eight top-level maps of a fresh e-map, with the recorder's icon on the fourth, as the frame saved
    // them.
    void storeRecorderOnAlarmedMap() const {
        QList<EmapMapNode> maps;
        for (int id = 0; id < kTopLevelMaps; ++id) {
            EmapMapNode node;
            node.map.Type = EmapItemData::kLocalMap;
            node.map.ID = id;
            node.map.ServerID = -1;
            node.map.Name = QStringLiteral("Map %1").arg(id + 1);
            node.map.Path = QString::fromLatin1(EmapMapData::kDefaultPicture);
            maps << node;
        }
        EmapDvrData entry;
        entry.Type = EmapItemData::kRecorder;
        entry.ID = -1;
        entry.ServerID = 0;
        entry.SubID = -1;
        entry.ServerUID = recorder.dvrId;
        entry.Name = QStringLiteral("DVR 1");
        entry.X = 120;
        entry.Y = 90;
        maps[kAlarmedMap].map.Icons << entry;
        entry.ParentMap = QString::number(kAlarmedMap);
        QList<EmapDvrData> recorders{entry};
        QStringList recorderMaps{QString()};
        IfEmap(nullptr, nullptr).saveEmapSetting(&maps, &recorders, &recorderMaps);
    }

    QTreeWidgetItem* alarmedMap() const { return frame->mapTree->topLevelItem(kAlarmedMap); }
    QList<UiEmapIcon*> icons() const {
        return frame->findChild<QLabel*>(QStringLiteral("labelMap"))
            ->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The frame's flag of the recorder, -1 while it has none.
    int alarmFlag() const { return frame->alarmFlags.value(0, -1); }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder recorder;
    DVRConnectManager* manager = nullptr;
    std::atomic<bool> connected{false};
    UiEmap* frame = nullptr;
};

TEST_F(EmapAlarmThroughMainWindow, TheCompactViewShowsTheAlarmedMapAndTheRecordersIconBlinksUntilTheReset) {
    window->previewEmap();
    ASSERT_TRUE(frame->isVisible());
    ASSERT_EQ(frame->frameMode(), UiEmap::kCompactView);
    ASSERT_EQ(frame->dvrList.size(), 1);
    ASSERT_EQ(frame->dvrList[0].ParentMap, QString::number(kAlarmedMap));
    ASSERT_NE(frame->currentMapItem, alarmedMap());
    ASSERT_EQ(frame->alarmMapMask, 0);

    ASSERT_TRUE(emulator->pushNotify(mainwindowtest::kAlarmStatusNotification));
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return frame->alarmMapMask != 0; }, 30s))
        << "no alarm reached the e-map";
    EXPECT_EQ(frame->alarmMapMask, 1 << kAlarmedMap);
    EXPECT_EQ(alarmFlag(), 1);
    // The map shows at the cycle's next turn, every fifth tick of a second.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return frame->currentMapItem == alarmedMap(); }));
    EXPECT_EQ(frame->currentMapId, kAlarmedMap);
    ASSERT_EQ(icons().size(), 1);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return icons()[0]->isChecked(); }))
        << "the recorder's icon does not blink";

    window->onReceiveAlarmReset(recorder.dvrId);
    EXPECT_EQ(alarmFlag(), 0);
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return !icons()[0]->isChecked(); }));
    testsupport::handleEventsFor(2500ms);
    EXPECT_FALSE(icons()[0]->isChecked()) << "blinks after its reset";
    EXPECT_EQ(frame->alarmMapMask, 1 << kAlarmedMap);

    window->onReceiveAlarmReset(QUuid());
    EXPECT_EQ(frame->alarmMapMask, 0);
}

// The panel was built silently with the window and never shown: the cycle asks the window to dock it.
TEST_F(EmapAlarmThroughMainWindow, AnAlarmBringsTheHiddenPanelBackWithTheAlarmedMap) {
    ASSERT_FALSE(frame->isVisible());
    ASSERT_EQ(frame->frameMode(), UiEmap::kCompactView);

    ASSERT_TRUE(emulator->pushNotify(mainwindowtest::kAlarmStatusNotification));
    EXPECT_TRUE(testsupport::waitWithEvents(
        [&] { return frame->isVisible() && frame->currentMapItem == alarmedMap(); }, 30s))
        << "mask " << frame->alarmMapMask << ", visible " << frame->isVisible();
    EXPECT_EQ(frame->alarmMapMask, 1 << kAlarmedMap);
}

// The recorder holds a map set of one map and answers its download a second late.
class EmapDownloadThroughMainWindow : public EmapAlarmThroughMainWindow {
protected:
    static constexpr char kEmapPath[] = "/Download/Quor/emap";

    void SetUp() override {
        ASSERT_TRUE(set.make("[EMAP_INFO]\nMapCount=1\nMapList=\"MAP0,\"\n[MAP0]\nID=0\nName=Gate\nPath=Map0.jpg\n"));
        EmapAlarmThroughMainWindow::SetUp();
    }
    std::vector<std::string> extraEmulatorOptions() const override {
        return {"--file", std::string(kEmapPath) + "=" + set.archive().toStdString(), "--delay",
                std::string(kEmapPath) + "=1000"};
    }

    EmapSetOnDisk set;
};

// The window's input is off for the wait (the title frame then blocks the operator's keys and clicks) and on
// again once the set is in.
TEST_F(EmapDownloadThroughMainWindow, TheDownloadsWaitSwitchesTheWindowsInputOffAndOnAgain) {
    frame->emapStore.setDownloadWait(50ms, 60s);
    QSignalSpy input(window.get(), &MainWindow::enableInputSignal);

    EXPECT_TRUE(frame->emapStore.downloadEmap(recorder.dvrId)) << "the set did not arrive";

    ASSERT_EQ(input.size(), 2);
    EXPECT_NE(input.at(0).at(0).toInt(), UiWindowTitleFrame::kInputOpen) << "input stayed on for the wait";
    EXPECT_NE(input.at(0).at(0).toInt(), UiWindowTitleFrame::kInputKeysBlocked) << "clicks went through";
    EXPECT_EQ(input.at(1).at(0).toInt(), UiWindowTitleFrame::kInputOpen);
}

} // namespace
} // namespace emapmainwindowtest
