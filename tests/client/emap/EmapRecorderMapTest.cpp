// Recorder maps of the e-map frame against the recorder emulator over loopback, through the real connection
// manager, SDK and 7-Zip: a sub-map made a recorder map fetches the recorder's set, "OK" saves and uploads
// it, a set the recorder does not have gives the map its earlier data back, and the icon menu's live
// preview shows the emulator's pictures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EmapSetOnDisk.h"
#include "ManagerFixture.h"
#include "MenuAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "SettingDialogAnswerer.h"
#include "SharedPreviewCallback.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapSettingDialog.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"
#include "preview_playback/UiLivePreview.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/IfPreviewStreamingControl.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiSplitterToolWidget.h"

namespace emaprecordermaptest {

using namespace std::chrono_literals;

// The names have to match the Path entries of the set below. They are used to compare the
// downloaded files with the originals.
const QStringList kSetFiles = {QStringLiteral("emap.ini"), QStringLiteral("Map0.jpg"),
                               QStringLiteral("Map1.jpg")};

// Two sub-maps, IDs 0 and 1, with their pictures.
constexpr char kSetIni[] =
    "[EMAP_INFO]\nMapCount=2\nMapList=\"MAP0,MAP1,\"\n"
    "[MAP0]\nID=0\nType=0\nName=Gate\nLevel=0\nLastChildID=0\nPath=Map0.jpg\nIconCount=0\n"
    "[MAP1]\nID=1\nType=0\nName=Yard\nLevel=0\nLastChildID=0\nPath=Map1.jpg\nIconCount=0\n";

// Lets the frame enter the edit mode and run its menu entries without a logged-in user.
bool grantEveryRight(int /*right*/) {
    return true;
}

// Only exit code 0 of cmp counts as equal. Differing contents, a file that cannot be opened and a
// cmp that cannot be started all give false.
bool sameFiles(const QString& first, const QString& second) {
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), first, second}) == 0;
}

// Gives a copy of the item's data. Writing to it leaves the tree unchanged.
EmapMapData mapOf(const QTreeWidgetItem* item) {
    return EmapMapData::fromVariant(item->data(0, Qt::UserRole));
}

// Chooses "DVR" and the recorder of that text in the setting dialog.
std::function<void(UiEmapSettingDialog&)> chooseRecorder(const QString& text) {
    // The text is captured by value, because the returned function runs only when the dialog
    // opens, after the argument is gone. The radio button is clicked first, then the recorder is
    // picked by its shown text, which counts from 1: DVR 1 is the entry at position 0.
    return [text](UiEmapSettingDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("btnDVR")), Qt::LeftButton);
        dialog.findChild<QComboBox*>(QStringLiteral("comboDVR"))->setCurrentText(text);
    };
}

class EmapRecorderMapTest : public managertest::ManagerFixture {
protected:
    // Makes only the recorder's set. Each test calls startFrame itself, since the recorder's
    // position and the emulator's options differ between tests.
    void SetUp() override { ASSERT_TRUE(set.make(kSetIni)); }
    void TearDown() override {
        // Takes things down from the user inwards: the frame, then the widget holder, then the
        // manager, and the emulator last, so that the recorder still answers while its connections
        // are being closed.
        delete frame;
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        UiGlobalHolder::getInstance()->releaseWidgets();
        ManagerFixture::TearDown();
        emulator.reset();
    }

    // The emulated recorder's icon on a map.
    EmapItemData recorderIcon() const {
        EmapItemData icon;
        icon.Type = EmapItemData::kRecorder;
        icon.ID = -1;
        // The index 0 fits only a frame started with the emulated recorder at position 0.
        icon.ServerID = 0;
        icon.SubID = -1;
        icon.ServerUID = recorder.dvrId;
        return icon;
    }
    // The emulator as the recorder at `position` of two (the other is never reached) and the frame over
    // the manager, with the tool-service events relayed as the main window does.
    void startFrame(int position, std::vector<std::string> extra = {}) {
        std::vector<std::string> options = acceptingOptions(recordPath("emap"));
        // Makes the emulator serve the prepared archive under the path the set is fetched from.
        // The test's own options come after it, for instance a status of 404 for the same path.
        options.insert(options.end(), {"--file", "/Download/Quor/emap=" + set.archive().toStdString()});
        options.insert(options.end(), extra.begin(), extra.end());
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
        ASSERT_TRUE(emulator->started());
        // The port is known only once the emulator runs, so the recorder can be stored no earlier
        // than this.
        recorder.port = emulator->port();
        store(position == 0 ? std::vector{&recorder, &absent} : std::vector{&absent, &recorder});
        ASSERT_NE(start(), nullptr);
        // The tests fetch the set right away, so the frame is built only after the recorder is
        // connected.
        ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
        UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
        mainWindow.resize(1000, 700);
        auto* panel = new UiSplitterToolWidget(&mainWindow, QStringLiteral("E-Map"), 0, 0);
        mainWindow.setCentralWidget(panel);
        frame = new UiEmap(panel, nullptr);
        panel->setContentWidget(frame);
        frame->isAuthorized = grantEveryRight;
        frame->emapStore.setDownloadWait(50ms, 15000ms);
        // Answers of the tool service reach the frame only through this relay, and events of other
        // services are dropped. With the frame as the context object the connection ends when the
        // frame is deleted, before the manager goes.
        QObject::connect(manager, &DVRConnectManager::receivedNotifciation, frame,
                         [this](QUuid dvr, int service, KyvCode code, void* data, void* value) {
                             if (service == 10) {
                                 emit frame->receiveToolServiceNotify(dvr, code, data, value);
                             }
                         });
        mainWindow.show();
        QCoreApplication::processEvents();
        // The recorder entries as the resource tree keeps them once the camera tree lists the recorders.
        frame->dvrList.clear();
        // Follows the order in which the recorders were stored, so that an index in dvrList,
        // serverMapIdList and alarmFlags means the same recorder as in the manager.
        for (const QUuid& id :
             {position == 0 ? recorder.dvrId : absent.dvrId, position == 0 ? absent.dvrId : recorder.dvrId}) {
            EmapDvrData entry;
            entry.Type = EmapItemData::kRecorder;
            entry.ServerID = static_cast<int>(frame->dvrList.size());
            entry.ServerUID = id;
            frame->dvrList << entry;
        }
        frame->serverMapIdList = {QString(), QString()};
        frame->alarmFlags = {0, 0};
    }

    QString emapFolder() const { return QString::fromStdString(dataFolder.dataFile("emap")); }
    // Asks the emulator for its current list on each call, so it can be polled until an upload
    // shows up.
    std::string uploads() const {
        std::string list;
        emulator->control("GET", "/emulator/uploads", "", &list);
        return list;
    }
    QTreeWidgetItem* top(int row) const { return frame->mapTree->topLevelItem(row); }
    // A local map "Hall" on level 1 below the third top-level map, as `fill` makes it further, made current.
    QTreeWidgetItem* addHall(const std::function<void(EmapMapData&)>& fill = {}) {
        auto* hall = new QTreeWidgetItem(top(2));
        EmapMapData map;
        map.Type = EmapItemData::kLocalMap;
        map.ID = 0;
        map.ServerID = -1;
        map.Name = QStringLiteral("Hall");
        map.Level = 1;
        map.Path = QStringLiteral("world-map.jpg");
        if (fill) {
            fill(map);
        }
        hall->setText(0, map.Name);
        hall->setData(0, Qt::UserRole, QVariant::fromValue(map));
        frame->mapTree->setCurrentItem(hall);
        return hall;
    }
    void click(const char* button) {
        QTest::mouseClick(frame->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    EmapSetOnDisk set;
    managertest::StoredRecorder recorder;
    managertest::StoredRecorder absent{QUuid(), "127.0.0.1", 1};
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    QMainWindow mainWindow;
    UiEmap* frame = nullptr;
};

TEST_F(EmapRecorderMapTest, ANewRecorderMapFetchesTheSetAndOkSavesAndUploadsIt) {
    startFrame(0);
    frame->mapTree->setCurrentItem(top(1));
    click("btnEdit");
    ASSERT_EQ(frame->frameMode(), UiEmap::kEditMode);
    SettingDialogAnswerer dialogs(chooseRecorder(QStringLiteral("DVR 1")));
    ModalBoxAnswerer boxes;
    // The click returns only after the dialog was answered and the download has ended, because the
    // handler waits for both. The result can therefore be checked at once.
    click("btnAdd");
    ASSERT_EQ(dialogs.opened(), 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    ASSERT_EQ(top(1)->childCount(), 1);
    QTreeWidgetItem* added = top(1)->child(0);
    const EmapMapData map = mapOf(added);
    EXPECT_EQ(added->text(0), "Map 2.1");
    EXPECT_EQ(map.Type, EmapItemData::kRecorderMap);
    EXPECT_EQ(map.ServerID, 0);
    EXPECT_EQ(map.ServerUID, recorder.dvrId);
    ASSERT_EQ(added->childCount(), 2);
    EXPECT_EQ(added->child(1)->text(0), "Yard");
    ASSERT_EQ(map.Icons.size(), 2);
    EXPECT_EQ(map.Icons[1].ID, 1);
    // The set's sub-maps have the IDs 0 and 1, so the next ID is 2.
    EXPECT_EQ(map.LastChildID, 2);
    EXPECT_TRUE(added->isExpanded());
    // The recorder at index 0 has the folder emapServer0. The files have to arrive there
    // unchanged, byte for byte.
    for (const QString& name : kSetFiles) {
        EXPECT_TRUE(sameFiles(emapFolder() + "/emapServer0/" + name, set.folder() + "/" + name))
            << name.toStdString();
    }
    // Row 1 at the top and its first child give 1.0.
    EXPECT_EQ(frame->serverMapIdList[0], "1.0");
    ASSERT_EQ(frame->currentMap.Icons.size(), 1);
    EXPECT_EQ(frame->currentMap.Icons[0].Type, EmapItemData::kRecorderMap);

    click("btnOK");
    QSettings saved(emapFolder() + "/emap.ini", QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("DVR0/ServerMapID")).toString(), "1.0");
    // The local file is written when the click returns, but the upload goes on after it, so the
    // test polls the emulator for up to 30 seconds.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return uploads().find(" EmapUpload ") != std::string::npos; }, 30s));
}

// Expanding the recorder map again fetches the set anew; a map shown two levels below it gives way to it.
TEST_F(EmapRecorderMapTest, AFetchOnExpandingReplacesTheSubMapsAndShowsTheRecorderMapForADeeperOne) {
    startFrame(0);
    frame->mapTree->setCurrentItem(top(1));
    click("btnEdit");
    {
        SettingDialogAnswerer dialogs(chooseRecorder(QStringLiteral("DVR 1")));
        click("btnAdd");
        ASSERT_EQ(dialogs.opened(), 1);
    }
    QTreeWidgetItem* added = top(1)->child(0);
    ASSERT_EQ(added->childCount(), 2);
    // Places a map of its own below a fetched sub-map and displays it. The fetch replaces the
    // sub-maps and frees this item, so the frame must leave it before that, or its current item
    // would point to freed memory.
    auto* deeper = new QTreeWidgetItem(added->child(0));
    EmapMapData deeperMap = mapOf(added->child(0));
    deeperMap.ID = 7;
    deeperMap.Level = 3;
    deeper->setData(0, Qt::UserRole, QVariant::fromValue(deeperMap));
    frame->mapTree->setCurrentItem(deeper);
    ASSERT_EQ(frame->currentMapItem, deeper);

    // Only a change from collapsed to expanded starts a fetch, and the map is already expanded
    // after it was added.
    added->setExpanded(false);
    added->setExpanded(true);
    EXPECT_EQ(frame->currentMapItem, added);
    EXPECT_EQ(frame->mapTree->currentItem(), added);
    ASSERT_EQ(added->childCount(), 2);
    // The sub-maps were built anew from the set, so the item placed by hand is gone with the old
    // ones.
    EXPECT_EQ(added->child(0)->childCount(), 0);
    EXPECT_EQ(added->child(1)->text(0), "Yard");
    // The flag has to be set again after the fetch, or later expansions would no longer download.
    EXPECT_TRUE(frame->downloadOnExpand);
}

TEST_F(EmapRecorderMapTest, ASetTheRecorderDoesNotHaveGivesTheMapItsEarlierDataBack) {
    // The emulated recorder is the second of the two, so its entry is index 1 and the dialog shows
    // it as DVR 2.
    startFrame(1, {"--status", "/Download/Quor/emap=404"});
    QTreeWidgetItem* hall = addHall([](EmapMapData& earlier) {
        // This is data that a fresh local map would not have, so the test can tell a real
        // restoration from a mere reset.
        earlier.LastChildID = 1;
        EmapItemData camera;
        camera.Type = EmapItemData::kCamera;
        camera.ID = 2;
        camera.ServerID = 0;
        camera.X = 40;
        camera.Y = 50;
        earlier.Icons << camera;
    });
    ASSERT_EQ(frame->currentMapItem, hall);
    click("btnEdit");
    SettingDialogAnswerer dialogs(chooseRecorder(QStringLiteral("DVR 2")));
    ModalBoxAnswerer boxes;
    click("btnSetting");
    ASSERT_EQ(dialogs.opened(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text, "You could't add new DVR map from DVR2!");
    // The handler had already begun to turn Hall into a recorder map. After the failed download
    // its type, recorder, numbering and icons have to be the earlier ones, in the tree and in the
    // working copy.
    const EmapMapData now = mapOf(hall);
    EXPECT_EQ(now.Type, EmapItemData::kLocalMap);
    EXPECT_EQ(now.ServerID, -1);
    EXPECT_TRUE(now.ServerUID.isNull());
    EXPECT_EQ(now.LastChildID, 1);
    ASSERT_EQ(now.Icons.size(), 1);
    EXPECT_EQ(now.Icons[0].X, 40);
    EXPECT_EQ(frame->currentMap.Type, EmapItemData::kLocalMap);
    EXPECT_TRUE(frame->serverMapIdList[1].isEmpty());
}

// A sub-map made a recorder map waits for the recorder's set with the main window's input switched off. The
// Setting handler keeps the map's item through every wait it runs into: the setting dialog, the set's
// download and the requests that refill the resource tree after it. Cancel or Delete pressed meanwhile would
// free that item, and a recorder added meanwhile the resource entries being filled: the buttons do nothing
// until the handler is done, and the recorder is taken in after it.
enum class Interruption { Cancel, Delete, RecorderAdded };
// The order of the values here and in Interruption is used as an index by handlerInterruptionName,
// so its two name tables have to follow any change.
enum class InterruptionMoment { InTheDialog, InTheDownload, AfterTheDownload };

struct HandlerInterruption {
    Interruption what;
    InterruptionMoment when;
};

class EmapSettingWait : public EmapRecorderMapTest,
                        public ::testing::WithParamInterface<HandlerInterruption> {
protected:
    // The buttons are clicked as a user would click them, while the added recorder is reported by
    // calling the frame's slot directly.
    void interrupt() {
        switch (GetParam().what) {
        case Interruption::Cancel:
            click("btnCancel");
            break;
        case Interruption::Delete:
            click("btnDel");
            break;
        case Interruption::RecorderAdded:
            frame->onReceiveDvrAdded();
            break;
        }
    }
};

TEST_P(EmapSettingWait, TheHandlerKeepsItsMapThroughEveryWait) {
    startFrame(0);
    QTreeWidgetItem* hall = addHall();
    click("btnEdit");
    // A marker: filling the resource tree anew replaces the text, so the text tells at the end
    // whether that has happened.
    frame->resourceTree->topLevelItem(0)->setText(0, QStringLiteral("before"));
    QSignalSpy input(frame, &UiEmap::inputSwitchRequested);
    bool handlerRuns = false;
    bool interruptedWhileHandlerRuns = false;
    int interruptions = 0;
    const auto interruptNow = [&] {
        // Counting and noting the handler's state shows that the interruption really fell into the
        // handler. Without that, a test in which it came too late or not at all would pass as
        // well.
        ++interruptions;
        interruptedWhileHandlerRuns = handlerRuns;
        interrupt();
    };
    // Posted when the download's wait begins or ends: it runs in the next wait that handles events.
    QObject::connect(frame, &UiEmap::inputSwitchRequested, frame, [&](bool on) {
        // Input is switched off when the download's wait begins and on when it ends, so false
        // belongs to InTheDownload and true to AfterTheDownload. For InTheDialog neither matches,
        // and the dialog's function interrupts instead.
        if (GetParam().when ==
            (on ? InterruptionMoment::AfterTheDownload : InterruptionMoment::InTheDownload)) {
            // Queued, so that the interruption does not run inside the signal itself but from the
            // handler's next wait, as a real click would.
            QMetaObject::invokeMethod(frame, interruptNow, Qt::QueuedConnection);
        }
    });
    SettingDialogAnswerer dialogs([&](UiEmapSettingDialog& dialog) {
        // Comes before the recorder is chosen, so the handler still has the whole download ahead
        // of it when the button is pressed.
        if (GetParam().when == InterruptionMoment::InTheDialog) {
            interruptNow();
        }
        chooseRecorder(QStringLiteral("DVR 1"))(dialog);
    });
    ModalBoxAnswerer boxes;

    // The click is synchronous, so the flag is true exactly as long as the Setting handler runs.
    handlerRuns = true;
    click("btnSetting");
    handlerRuns = false;

    ASSERT_EQ(dialogs.opened(), 1);
    ASSERT_EQ(interruptions, 1);
    EXPECT_TRUE(interruptedWhileHandlerRuns);
    ASSERT_EQ(input.size(), 2);
    EXPECT_EQ(input.at(0), QList<QVariant>{false});
    EXPECT_EQ(input.at(1), QList<QVariant>{true});
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(top(2)->childCount(), 1);
    // Compares the pointer itself: it has to be the same item, not one rebuilt under the same name
    // after a Cancel or Delete.
    EXPECT_EQ(top(2)->child(0), hall);
    EXPECT_EQ(mapOf(hall).Type, EmapItemData::kRecorderMap);
    EXPECT_EQ(hall->childCount(), 2);
    EXPECT_EQ(frame->currentMapItem, hall);
    EXPECT_EQ(frame->frameMode(), UiEmap::kEditMode);
    // The resource tree was filled anew after the handler only for an added recorder.
    EXPECT_EQ(frame->resourceTree->topLevelItem(0)->text(0) == "before",
              GetParam().what != Interruption::RecorderAdded);
}

constexpr HandlerInterruption kHandlerInterruptions[] = {
    {Interruption::Cancel, InterruptionMoment::InTheDialog},
    {Interruption::Delete, InterruptionMoment::InTheDialog},
    {Interruption::Cancel, InterruptionMoment::InTheDownload},
    {Interruption::Delete, InterruptionMoment::InTheDownload},
    {Interruption::Cancel, InterruptionMoment::AfterTheDownload},
    {Interruption::Delete, InterruptionMoment::AfterTheDownload},
    {Interruption::RecorderAdded, InterruptionMoment::AfterTheDownload}};

// Gives each case a readable name, such as CancelInTheDialog, by using the enum values as indexes
// into the two tables.
std::string handlerInterruptionName(const ::testing::TestParamInfo<HandlerInterruption>& info) {
    static const char* const kWhat[] = {"Cancel", "Delete", "RecorderAdded"};
    static const char* const kWhen[] = {"InTheDialog", "InTheDownload", "AfterTheDownload"};
    return std::string(kWhat[static_cast<int>(info.param.what)]) + kWhen[static_cast<int>(info.param.when)];
}

INSTANTIATE_TEST_SUITE_P(Interruptions, EmapSettingWait, ::testing::ValuesIn(kHandlerInterruptions),
                         handlerInterruptionName);

// Expanding a recorder map fetches its set anew and then replaces the sub-maps: the recorder removed during
// the wait takes its recorder map away only after that.
TEST_F(EmapRecorderMapTest, ARecorderRemovedWhileItsSetDownloadsIsForgottenAfterTheExpansion) {
    startFrame(0);
    QTreeWidgetItem* recorderMap = addHall([this](EmapMapData& map) {
        map.Type = EmapItemData::kRecorderMap;
        map.ServerID = 0;
        map.ServerUID = recorder.dvrId;
    });
    // Registers the map as the recorder's, as the frame would have done on fetching it. The
    // removal looks for the recorder's map through this list.
    frame->serverMapIdList[0] = frame->getMapNumber(recorderMap, QString());
    bool removedInTheWait = false;
    QObject::connect(frame, &UiEmap::inputSwitchRequested, frame, [&](bool on) {
        if (!on) {
            QMetaObject::invokeMethod(
                frame,
                [&] {
                    // Noted before the removal is reported, as proof that the call came during the
                    // download and not after it.
                    removedInTheWait = frame->emapStore.isDownloading();
                    frame->onReceiveDvrDeleted(recorder.dvrId);
                },
                Qt::QueuedConnection);
        }
    });

    // Returns only when the fetch, the replacing of the sub-maps and the postponed removal are
    // done, so the checks below need no wait.
    recorderMap->setExpanded(true);

    EXPECT_TRUE(removedInTheWait);
    EXPECT_EQ(top(2)->childCount(), 0);
    // The removed map was the displayed one, so the frame falls back to its parent.
    EXPECT_EQ(frame->currentMapItem, top(2));
}

TEST_F(EmapRecorderMapTest, ResetNvrAlarmInTheMenuResetsTheRecorderAndItsFlagAtOnce) {
    startFrame(0);
    const EmapItemData icon = recorderIcon();
    frame->setFrameMode(UiEmap::kWideView);
    frame->onReceiveAlarmNotify(recorder.dvrId);
    ASSERT_EQ(frame->alarmFlags, QList<int>({1, 0}));
    {
        MenuAnswerer answerer(QStringLiteral("Reset NVR Alarm"));
        frame->onIconRightClick(icon, QPoint(40, 40));
        ASSERT_EQ(answerer.menus.size(), 1);
    }
    // The flag is cleared without waiting for the recorder's answer. The request itself is looked
    // for afterwards in what the emulator has recorded.
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 0}));
    const auto resets = [this] {
        int count = 0;
        for (const std::string& body : testsupport::RecorderEmulatorProcess::postedBodies(
                 recordPath("emap"), "/Quor/AlarmMessageService")) {
            count += body.find("<Request name=\"51\">") != std::string::npos ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return resets() == 1; }));
    // One request was found. This further wait gives a second one time to arrive, so that the
    // count below shows the reset was sent just once.
    QTest::qWait(300);
    EXPECT_EQ(resets(), 1);
}

// The pictures the live streams have handed to a live preview widget through the shared callback: per
// channel, and per stream with the channel the stream's frames name.
class PreviewPictures {
public:
    struct Stream {
        int pictures = 0;
        // Stays -1 until the first picture names a channel.
        int channel = -1;
    };

    static void callback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
        const auto port = reinterpret_cast<intptr_t>(userData);
        // User data from 0 to 35 is a port number and is not counted. Other values are the ones
        // counted here, provided the frame carries data.
        if ((port < 0 || port >= 36) && frame != nullptr && frame->data != nullptr) {
            // The lock covers only the counting and is released before the frame is passed on, so
            // a slow shared callback does not block a test that reads the counts.
            std::lock_guard lock(mutex);
            ++perChannel[frame->channel];
            Stream& counted = perStream[stream];
            ++counted.pictures;
            counted.channel = frame->channel;
        }
        // Frames are passed on whether they were counted or not, so the widget gets the same ones
        // as without the counting.
        livepreviewtest::sharedPreviewCallback(stream, userData, frame);
    }
    static void clear() {
        std::lock_guard lock(mutex);
        perChannel.clear();
        perStream.clear();
    }
    static int ofChannel(int channel) {
        std::lock_guard lock(mutex);
        return perChannel.value(channel);
    }
    // Returns a copy made under the lock, which the test can examine while streams go on counting.
    static QHash<KyvHandle, Stream> streams() {
        std::lock_guard lock(mutex);
        return perStream;
    }
    static std::string describe() {
        std::lock_guard lock(mutex);
        std::string text = "pictures per channel:";
        for (auto it = perChannel.cbegin(); it != perChannel.cend(); ++it) {
            text += " " + std::to_string(it.key()) + ":" + std::to_string(it.value());
        }
        return text + ", streams: " + std::to_string(perStream.size());
    }

private:
    // The callback is a plain function without an object, so its counts are static. They outlive a
    // test, and whoever compares counts has to call clear first.
    static inline std::mutex mutex;
    static inline QMap<int, int> perChannel;
    static inline QHash<KyvHandle, Stream> perStream;
};

// Every channel of the list has pictures, counted from now, while the frame's events are handled.
bool picturesArriveFor(const std::vector<int>& channels, int pictures = 1) {
    // Earlier pictures are dropped first, so only those that arrive from here on satisfy the wait.
    // With an empty channel list it would succeed at once.
    PreviewPictures::clear();
    return testsupport::waitWithEvents(
        [&] {
            return std::all_of(channels.begin(), channels.end(), [pictures](int channel) {
                return PreviewPictures::ofChannel(channel) >= pictures;
            });
        },
        60s, 20ms);
}

// The recorder of four cameras in the live view's camera tree, as the main window registers it.
class EmapLivePreviewTest : public EmapRecorderMapTest {
protected:
    void SetUp() override {
        EmapRecorderMapTest::SetUp();
        // A failed assertion in startFrame only leaves startFrame. The wrapper ends SetUp as well,
        // so nothing below uses a frame that was not built.
        ASSERT_NO_FATAL_FAILURE(startFrame(0, {"--cameras", "4"}));
        PreviewServerItemInfo server;
        server.connected = 1;
        // The same index as the recorder's entry in the frame's list, since startFrame was given
        // position 0.
        server.index = 0;
        server.name = QStringLiteral("NVR-A");
        server.deviceUuid = recorder.dvrId;
        QList<PreviewCameraItemInfo> cameras;
        for (int id = 0; id < 4; ++id) {
            PreviewCameraItemInfo camera;
            camera.cameraId = id;
            camera.cameraType = 1;
            camera.name = QStringLiteral("Camera %1").arg(id + 1);
            camera.ipVisible = 1;
            camera.ipEnable = 1;
            camera.streamCount = 1;
            cameras << camera;
        }
        model.addServerItem(server, cameras);
        // The count has to agree with the four cameras added above.
        model.setData(model.index(0, 0), 4, cameratree::kCameraListCountRole);
        treeView.setModel(&model);
        UiGlobalHolder::getInstance()->setCameraTreeMutex(&treeLock);
        UiGlobalHolder::getInstance()->setCameraTreeView(&treeView);
        // Set before a preview is opened, so that the streams it starts deliver their pictures
        // through the counting callback.
        frame->previewFrameCallback = PreviewPictures::callback;
        frame->setFrameMode(UiEmap::kWideView);
    }
    void TearDown() override {
        // The preview's streams stop with the frame, before the camera tree goes.
        delete frame;
        // The base class deletes the frame too, and a null pointer makes that harmless.
        frame = nullptr;
        UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
        UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
        EmapRecorderMapTest::TearDown();
    }

    void choose(const EmapItemData& icon, const QString& entry) {
        MenuAnswerer answerer(entry);
        frame->onIconRightClick(icon, QPoint(40, 40));
        ASSERT_EQ(answerer.menus.size(), 1);
    }

    // The model is declared before the view that shows it, so the view is destroyed first.
    UiPreviewCameraTreeModel model{QStringList{QStringLiteral("Title")}};
    QMutex treeLock;
    QTreeView treeView;
};

TEST_F(EmapLivePreviewTest, LiveNvrPreviewShowsEachCameraOnItsPortAndACameraReusesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(choose(recorderIcon(), QStringLiteral("Live NVR Preview")));
    UiBaseWidget* window = frame->livePreviewWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize((frame->width() / 4) * 3, (frame->height() / 4) * 3));
    auto* preview = qobject_cast<UiLivePreview*>(window->getContentWidget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getViewPage()->getDivisionMode(), 1);
    for (int port = 0; port < 4; ++port) {
        const ViewPortChannelInfo& record = preview->getViewPage()->getChannelTable()->at(port);
        EXPECT_EQ(record.NVR_CH_ID, port) << port;
        EXPECT_EQ(record.nvrUuid, recorder.dvrId) << port;
        EXPECT_EQ(record.cameraEnable, 1) << port;
    }
    // All four channels have to deliver, which shows that each port has a running stream and not
    // merely an entry in the channel table.
    EXPECT_TRUE(picturesArriveFor({0, 1, 2, 3})) << PreviewPictures::describe();

    EmapItemData camera = recorderIcon();
    camera.Type = EmapItemData::kCamera;
    // Camera 3 was on port 3 before. In the single view it has to appear on port 0, so leftovers
    // of the old layout cannot pass for it.
    camera.ID = 3;
    ASSERT_NO_FATAL_FAILURE(choose(camera, QStringLiteral("Live Camera Preview")));
    EXPECT_EQ(frame->livePreviewWindow, window);
    EXPECT_EQ(frame->findChildren<UiLivePreview*>().size(), 1);
    EXPECT_EQ(preview->getViewPage()->getDivisionMode(), 0);
    EXPECT_EQ(preview->getViewPage()->getChannelTable()->at(0).NVR_CH_ID, 3);
    // The one port's new stream; those of the four ports stopped before it started.
    KyvHandle cameraStream = nullptr;
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] {
            const KyvPreviewInfo info = preview->getStreamingControl()->getPreviewInfo(0);
            // Port 0 showed camera 0 until now. Its handle is taken only once the port's
            // information names camera 3, so the old stream is not mistaken for the new one.
            cameraStream = info.cameraUid == 3 ? info.streamHandle : nullptr;
            return cameraStream != nullptr;
        },
        60s, 20ms));
    // Counting starts anew here, and three pictures give a stream that was not stopped the time to
    // show up in the counts.
    ASSERT_TRUE(picturesArriveFor({3}, 3)) << PreviewPictures::describe();
    const QHash<KyvHandle, PreviewPictures::Stream> streams = PreviewPictures::streams();
    // A second entry would mean that one of the four earlier streams is still delivering. The one
    // that is left has to be the stream of port 0, with frames that name channel 3.
    ASSERT_EQ(streams.size(), 1) << PreviewPictures::describe();
    EXPECT_EQ(streams.constBegin().key(), cameraStream);
    EXPECT_EQ(streams.constBegin()->channel, 3);
}

} // namespace emaprecordermaptest
