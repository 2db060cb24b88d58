// The e-map frame's map tree, alarms and icon menu offscreen, over a connection manager of three stored
// recorders that are never reached: the limits of adding and deleting maps, adding, deleting, configuring
// and renaming sub-maps, the alarm bits with the blinking icons and the cycle through alarmed maps, and
// what the icon menu offers in each mode.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "ManagerFixture.h"
#include "MenuAnswerer.h"
#include "ModalBoxAnswerer.h"
#include "SettingDialogAnswerer.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapSettingDialog.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiLivePreview.h"
#include "preview_playback/UiViewPageWidget.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiSplitterToolWidget.h"

namespace emapmaptreetest {

// Used as the frame's isAuthorized callback, so that no test depends on the rights of a logged-in
// user.
bool grantEveryRight(int /*right*/) {
    return true;
}

// Returns a copy of the map data kept in the item. A change to it reaches the tree only when the
// caller writes it back with setData, which is why the tests read, alter and store in three steps.
EmapMapData mapOf(const QTreeWidgetItem* item) {
    return EmapMapData::fromVariant(item->data(0, Qt::UserRole));
}

// The recorder id stays null for an icon that belongs to no recorder. The position is the same for
// each icon, since no test here depends on where these icons stand.
EmapItemData iconOf(int type, int id, int serverId, int subId, const QUuid& recorder = QUuid()) {
    EmapItemData item;
    item.Type = type;
    item.ID = id;
    item.ServerID = serverId;
    item.SubID = subId;
    item.ServerUID = recorder;
    item.X = 100;
    item.Y = 100;
    return item;
}

class EmapMapTreeTest : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        // The recorders are stored before the manager starts. The fixture gets the addresses of
        // the entries, and the tests later read the recorder ids from these same entries.
        store({&recorders[0], &recorders[1], &recorders[2]});
        ASSERT_NE(start(), nullptr);
        UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
        mainWindow.resize(1000, 700);
        panel = new UiSplitterToolWidget(&mainWindow, QStringLiteral("E-Map"), 0, 0);
        mainWindow.setCentralWidget(panel);
        frame = new UiEmap(panel, nullptr);
        panel->setContentWidget(frame);
        frame->isAuthorized = grantEveryRight;
        mainWindow.show();
        // Events queued while the window was built and shown are handled here, before the frame's
        // lists are replaced by hand below.
        QCoreApplication::processEvents();
        // The recorder entries as the resource tree keeps them once the camera tree lists the recorders.
        frame->dvrList.clear();
        for (int i = 0; i < 3; ++i) {
            EmapDvrData entry;
            entry.Type = EmapItemData::kRecorder;
            entry.ID = -1;
            entry.ServerID = i;
            entry.SubID = -1;
            entry.ServerUID = recorders[i].dvrId;
            frame->dvrList << entry;
        }
        // These two lists run parallel to dvrList, with one entry per recorder at the same index.
        // An empty string means that the recorder has no recorder map, and 0 that it has no alarm.
        frame->serverMapIdList = {QString(), QString(), QString()};
        frame->alarmFlags = {0, 0, 0};
        // The maps the tests change are not displayed, so no working copy is written over them.
        select(top(7));
    }
    void TearDown() override {
        // The frame goes first, while the main window, the widget holder and the manager still
        // exist. A test that has deleted the frame itself must leave the pointer null, so that
        // this delete does nothing.
        delete frame;
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        UiGlobalHolder::getInstance()->releaseWidgets();
        ManagerFixture::TearDown();
    }

    QTreeWidgetItem* top(int row) const { return frame->mapTree->topLevelItem(row); }
    // Changing the tree's current item is what makes the frame switch maps. The assertion shows
    // that it did, but a failure returns only from this helper and the calling test goes on.
    void select(QTreeWidgetItem* item) {
        frame->mapTree->setCurrentItem(item);
        ASSERT_EQ(frame->currentMapItem, item);
    }
    // Builds by hand what a sub-map needs on both sides: the tree item with its own data, and a
    // link among the parent's icons. The parent is read from and written back to the tree, so it
    // should not be the displayed map. LastChildID stays as it was. The link's X tells siblings
    // apart: ID 0 stands at 30, ID 1 at 40.
    QTreeWidgetItem* addChild(QTreeWidgetItem* parent, int id, int level, const QString& name) {
        EmapMapData map;
        map.Type = EmapItemData::kLocalMap;
        map.ID = id;
        map.ServerID = -1;
        map.Name = name;
        map.Level = level;
        map.Path = QStringLiteral("world-map.jpg");
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, name);
        item->setData(0, Qt::UserRole, QVariant::fromValue(map));
        EmapMapData parentMap = mapOf(parent);
        // Copies only the EmapItemData part of the map, which is all that a link on the parent
        // holds.
        EmapItemData link = map;
        link.X = 30 + 10 * id;
        link.Y = 40;
        parentMap.Icons << link;
        parent->setData(0, Qt::UserRole, QVariant::fromValue(parentMap));
        return item;
    }
    // Icon widgets are direct children of the picture label, so this counts what is displayed,
    // while Icons in the map data says what is stored. Tests that add or remove icons check both.
    QList<UiEmapIcon*> icons() const {
        return frame->findChild<QLabel*>(QStringLiteral("labelMap"))
            ->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly);
    }
    void click(const char* button) {
        QTest::mouseClick(frame->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    void edit() {
        click("btnEdit");
        ASSERT_EQ(frame->frameMode(), UiEmap::kEditMode);
    }

    managertest::StoredRecorder recorders[3] = {
        {QUuid(), "127.0.0.1", 1}, {QUuid(), "127.0.0.1", 1}, {QUuid(), "127.0.0.1", 1}};
    QMainWindow mainWindow;
    UiSplitterToolWidget* panel = nullptr;
    UiEmap* frame = nullptr;
};

struct LimitCase {
    const char* name;
    // The first top-level map's level and sub-maps, and whether "Delete" runs on it or "Add".
    int level;
    int subMaps;
    bool remove;
    const char* message;
};

class EmapMapTreeLimit : public EmapMapTreeTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EmapMapTreeLimit, WarnsAndChangesNothing) {
    const LimitCase& limit = GetParam();
    EmapMapData map = mapOf(top(0));
    // A sub-map gets its parent's level plus one. Levels 0 to 3 are the four permitted ones, so a
    // map on level 3 would need a sub-map on level 4 and is refused.
    map.Level = limit.level;
    top(0)->setData(0, Qt::UserRole, QVariant::fromValue(map));
    for (int i = 0; i < limit.subMaps; ++i) {
        // Has to follow the setData above: addChild reads the parent's data from the tree and
        // writes it back with the new link, so storing the earlier copy afterwards would lose the
        // links.
        addChild(top(0), i, limit.level + 1, QStringLiteral("Sub %1").arg(i));
    }
    select(top(0));
    edit();
    // Both answerers have to exist before the click, because a modal dialog or box would keep the
    // click from returning.
    SettingDialogAnswerer dialogs;
    ModalBoxAnswerer boxes;
    click(limit.remove ? "btnDel" : "btnAdd");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text, limit.message);
    // The limit is checked before the setting dialog opens, so the user is not asked for a name
    // that would then be refused.
    EXPECT_EQ(dialogs.opened(), 0);
    EXPECT_EQ(frame->mapTree->topLevelItemCount(), 8);
    EXPECT_EQ(top(0)->childCount(), limit.subMaps);
    EXPECT_EQ(frame->currentMapItem, top(0));
    EXPECT_FALSE(frame->modified);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmapMapTreeLimit,
    ::testing::Values(LimitCase{"AddOnLevel3", 3, 0, false, "You could't add new map above 4 level!"},
                      LimitCase{"AddOnAMapWith8SubMaps", 0, 8, false, "You could't add new map above 8 !"},
                      LimitCase{"DeleteATopLevelMap", 0, 1, true,
                                "You could't delete top most map, please select another!"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(EmapMapTreeTest, AddedSubMapsAreNumberedFromTheLastChildIdAndLinkedOnTheMap) {
    select(top(3));
    edit();
    {
        SettingDialogAnswerer dialogs;
        click("btnAdd");
        click("btnAdd");
        EXPECT_EQ(dialogs.opened(), 2);
    }
    ASSERT_EQ(top(3)->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const EmapMapData sub = mapOf(top(3)->child(i));
        // The shown number is the ID plus one: the sub-map with ID 0 below the fourth top-level
        // map is called Map 4.1.
        EXPECT_EQ(top(3)->child(i)->text(0), QStringLiteral("Map 4.%1").arg(i + 1));
        EXPECT_EQ(sub.ID, i);
        EXPECT_EQ(sub.Level, 1);
        EXPECT_EQ(sub.Type, EmapItemData::kLocalMap);
        EXPECT_EQ(sub.ServerID, -1);
    }
    // LastChildID holds the ID that the next sub-map gets, not the last one given. Two additions
    // take it from 0 to 2.
    EXPECT_EQ(frame->currentMap.LastChildID, 2);
    // The link of a new sub-map goes into currentMap, the working copy of the displayed map, so
    // the test reads it there and not from the tree item.
    ASSERT_EQ(frame->currentMap.Icons.size(), 2);
    EXPECT_EQ(frame->currentMap.Icons[1].ID, 1);
    EXPECT_EQ(frame->currentMap.Icons[1].Type, EmapItemData::kLocalMap);
    EXPECT_EQ(icons().size(), 2);
    EXPECT_TRUE(top(3)->isExpanded());
    EXPECT_TRUE(frame->modified);

    // A cancelled dialog adds nothing.
    SettingDialogAnswerer cancelled({}, false);
    click("btnAdd");
    EXPECT_EQ(cancelled.opened(), 1);
    EXPECT_EQ(top(3)->childCount(), 2);
    EXPECT_EQ(frame->currentMap.LastChildID, 2);
}

TEST_F(EmapMapTreeTest, DeletingASubMapTakesItsSubtreeAndItsLinkAndFreesItsRecorders) {
    QTreeWidgetItem* hall = addChild(top(2), 0, 1, QStringLiteral("Hall"));
    addChild(top(2), 1, 1, QStringLiteral("Yard"));
    addChild(hall, 0, 2, QStringLiteral("Desk"));
    // Read only after Desk was added, so that the copy already holds Desk's link and writing it
    // back does not drop it.
    EmapMapData hallMap = mapOf(hall);
    hallMap.Icons << iconOf(EmapItemData::kRecorder, -1, 1, -1, recorders[1].dvrId);
    hall->setData(0, Qt::UserRole, QVariant::fromValue(hallMap));
    // Map numbers are rows joined by dots, counted from 0: 2.0 is the first sub-map of the third
    // top-level map, here Hall.
    frame->dvrList[1].ParentMap = QStringLiteral("2.0");
    select(hall);
    edit();
    click("btnDel");
    ASSERT_EQ(top(2)->childCount(), 1);
    EXPECT_EQ(top(2)->child(0)->text(0), "Yard");
    const EmapMapData parent = mapOf(top(2));
    // Only the link with Hall's ID 0 may go. Yard keeps ID 1 and is not renumbered.
    ASSERT_EQ(parent.Icons.size(), 1);
    EXPECT_EQ(parent.Icons[0].ID, 1);
    EXPECT_TRUE(frame->dvrList[1].ParentMap.isEmpty());
    // The deleted item was the current one, so the frame has to move to another item and agree
    // with the tree on which one that is. A pointer left on Hall would refer to a freed item.
    ASSERT_NE(frame->currentMapItem, nullptr);
    EXPECT_EQ(frame->currentMapItem, frame->mapTree->currentItem());
    EXPECT_TRUE(frame->modified);
}

TEST_F(EmapMapTreeTest, ConfiguringASubMapRenamesIt) {
    QTreeWidgetItem* hall = addChild(top(0), 0, 1, QStringLiteral("Hall"));
    select(hall);
    edit();
    // The function runs on the open dialog before it is accepted, so the typed name is what the
    // handler reads back.
    SettingDialogAnswerer dialogs([](UiEmapSettingDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Lobby"));
    });
    click("btnSetting");
    EXPECT_EQ(dialogs.opened(), 1);
    EXPECT_EQ(hall->text(0), "Lobby");
    EXPECT_EQ(mapOf(hall).Name, "Lobby");
    EXPECT_EQ(frame->currentMap.Name, "Lobby");
    EXPECT_TRUE(frame->modified);
}

TEST_F(EmapMapTreeTest, TurningARecorderMapIntoALocalMapClearsItAndFreesItsRecorder) {
    QTreeWidgetItem* hall = addChild(top(0), 0, 1, QStringLiteral("Hall"));
    EmapMapData map = mapOf(hall);
    map.Type = EmapItemData::kRecorderMap;
    map.ServerID = 1;
    map.ServerUID = recorders[1].dvrId;
    map.Icons << iconOf(EmapItemData::kLocalMap, 0, 1, 0);
    map.LastChildID = 1;
    hall->setData(0, Qt::UserRole, QVariant::fromValue(map));
    EmapMapData parent = mapOf(top(0));
    // The link on the parent has to describe the same recorder map as the item, because the change
    // below is expected to update both.
    parent.Icons[0].Type = EmapItemData::kRecorderMap;
    parent.Icons[0].ServerID = 1;
    top(0)->setData(0, Qt::UserRole, QVariant::fromValue(parent));
    addChild(hall, 0, 2, QStringLiteral("Floor"));
    frame->serverMapIdList[1] = QStringLiteral("0.0");
    select(hall);
    edit();
    SettingDialogAnswerer dialogs([](UiEmapSettingDialog& dialog) {
        // The radio button named btnRemote is the choice that yields a local map, as the types
        // checked below show.
        QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("btnRemote")), Qt::LeftButton);
    });
    click("btnSetting");
    EXPECT_EQ(dialogs.opened(), 1);
    const EmapMapData now = mapOf(hall);
    EXPECT_EQ(now.Type, EmapItemData::kLocalMap);
    EXPECT_EQ(now.ServerID, -1);
    EXPECT_TRUE(now.ServerUID.isNull());
    // The icons and sub-maps came with the recorder, so they go with it, and numbering starts
    // again at 0.
    EXPECT_TRUE(now.Icons.isEmpty());
    EXPECT_EQ(now.LastChildID, 0);
    EXPECT_EQ(hall->childCount(), 0);
    EXPECT_TRUE(frame->serverMapIdList[1].isEmpty());
    const EmapItemData link = mapOf(top(0)).Icons[0];
    EXPECT_EQ(link.Type, EmapItemData::kLocalMap);
    EXPECT_EQ(link.ServerID, -1);
    // Only type and recorder of the link change. Its place on the parent map stays at 30.
    EXPECT_EQ(link.X, 30);
}

TEST_F(EmapMapTreeTest, ARenameReachesTheLinkOnTheParentWhichStaysWhereItStands) {
    QTreeWidgetItem* hall = addChild(top(0), 0, 1, QStringLiteral("Hall"));
    select(hall);
    hall->setText(0, QStringLiteral("Lobby"));
    // Emitted by hand because setText opens no editor. The frame takes the new name from the item
    // when this signal arrives.
    emit frame->mapTree->itemEdited();
    EXPECT_EQ(frame->currentMap.Name, "Lobby");
    const EmapItemData link = mapOf(top(0)).Icons[0];
    EXPECT_EQ(link.Name, "Lobby");
    EXPECT_EQ(link.X, 30);
    EXPECT_EQ(link.Y, 40);
    // The rename happens outside the edit mode and leaves the modified mark unset.
    EXPECT_FALSE(frame->modified);
}

// Three recorder maps below Map 2, each with its folder; recorder 1's icon stands on Map 5, recorder 2's on
// Map 3.
TEST_F(EmapMapTreeTest, ARemovedRecordersMapsAndFolderGoAndTheRecordersAfterItMoveUp) {
    const QString emap = QString::fromStdString(dataFolder.dataFile("emap"));
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* item = addChild(top(1), i, 1, QStringLiteral("Recorder %1").arg(i));
        EmapMapData map = mapOf(item);
        map.Type = EmapItemData::kRecorderMap;
        map.ServerID = i;
        map.ServerUID = recorders[i].dvrId;
        item->setData(0, Qt::UserRole, QVariant::fromValue(map));
        EmapMapData parent = mapOf(top(1));
        // Assigns only the EmapItemData part, so that the link gets the same type, ServerID and
        // ServerUID as the map it leads to.
        static_cast<EmapItemData&>(parent.Icons[i]) = map;
        top(1)->setData(0, Qt::UserRole, QVariant::fromValue(parent));
        frame->serverMapIdList[i] = QStringLiteral("1.%1").arg(i);
        QDir().mkpath(QStringLiteral("%1/emapServer%2").arg(emap).arg(i));
        QFile set(QStringLiteral("%1/emapServer%2/emap.ini").arg(emap).arg(i));
        ASSERT_TRUE(set.open(QIODevice::WriteOnly));
        // Each folder's file names the recorder it was made for, which shows later which folder
        // moved to which number.
        set.write(QStringLiteral("; set %1\n").arg(i).toUtf8());
    }
    for (const auto& [row, recorder] : {std::pair{4, 1}, std::pair{2, 2}}) {
        EmapMapData map = mapOf(top(row));
        map.Icons << iconOf(EmapItemData::kRecorder, -1, recorder, -1, recorders[recorder].dvrId);
        top(row)->setData(0, Qt::UserRole, QVariant::fromValue(map));
        frame->dvrList[recorder].ParentMap = QString::number(row);
    }

    // As the main window connects it.
    QObject::connect(manager, &DVRConnectManager::deviceRemoved, frame, &UiEmap::onReceiveDvrDeleted);
    manager->deleteDeviceConnectInfo(entry(recorders[1].dvrId));
    // The removal is reported through the manager's signal, so the test handles events until the
    // frame's list has shrunk.
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->dvrList.size() == 2; }, 20000));
    EXPECT_EQ(frame->dvrList[1].ServerUID, recorders[2].dvrId);
    EXPECT_EQ(frame->dvrList[1].ServerID, 1);
    EXPECT_EQ(frame->dvrList[1].ParentMap, "2");
    // Recorder 2's map had the number 1.2. With the map of recorder 1 gone it is the second child
    // and becomes 1.1, and the entry itself moves from index 2 to index 1.
    EXPECT_EQ(frame->serverMapIdList, QStringList({"1.0", "1.1"}));
    ASSERT_EQ(top(1)->childCount(), 2);
    EXPECT_EQ(mapOf(top(1)->child(1)).ServerUID, recorders[2].dvrId);
    EXPECT_EQ(mapOf(top(1)->child(1)).ServerID, 1);
    const EmapMapData parent = mapOf(top(1));
    ASSERT_EQ(parent.Icons.size(), 2);
    EXPECT_EQ(parent.Icons[1].ServerUID, recorders[2].dvrId);
    EXPECT_EQ(parent.Icons[1].ServerID, 1);
    ASSERT_EQ(mapOf(top(2)).Icons.size(), 1);
    EXPECT_EQ(mapOf(top(2)).Icons[0].ServerID, 1);
    EXPECT_TRUE(mapOf(top(4)).Icons.isEmpty());

    // Read from disk without a click on OK: the frame has to save the new numbering by itself, or
    // the file would still count three recorders.
    QSettings saved(emap + QStringLiteral("/emap.ini"), QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("EMAP_INFO/DVRCount")).toInt(), 2);
    EXPECT_EQ(saved.value(QStringLiteral("DVR1/ServerUID")).toString(), recorders[2].dvrId.toString());
    EXPECT_EQ(saved.value(QStringLiteral("DVR1/ServerMapID")).toString(), "1.1");
    // Folder 0 keeps its set, and folder 1 now holds the set made for recorder 2. A mere deletion
    // of folder 1 would leave that set under the old number.
    for (const auto& [folder, content] : {std::pair{0, "; set 0\n"}, std::pair{1, "; set 2\n"}}) {
        QFile set(QStringLiteral("%1/emapServer%2/emap.ini").arg(emap).arg(folder));
        ASSERT_TRUE(set.open(QIODevice::ReadOnly)) << folder;
        EXPECT_EQ(set.readAll(), content) << folder;
    }
    EXPECT_FALSE(QDir(emap + QStringLiteral("/emapServer2")).exists());
}

// The main window's side of the alarm signals.
class AlarmNotifier : public QObject {
    Q_OBJECT
signals:
    void receiveAlarmNotify(QUuid dvr);
    void receiveResetAlarmNotify(QUuid dvr);
};

// Recorder 1's icon stands on the fourth top-level map.
class EmapAlarmTest : public EmapMapTreeTest {
protected:
    void SetUp() override {
        EmapMapTreeTest::SetUp();
        EmapMapData map = mapOf(top(3));
        map.Icons << iconOf(EmapItemData::kRecorder, -1, 1, -1, recorders[1].dvrId);
        top(3)->setData(0, Qt::UserRole, QVariant::fromValue(map));
        frame->dvrList[1].ParentMap = QStringLiteral("3");
    }
};

TEST_F(EmapAlarmTest, AnAlarmShowsItsMapInTheCompactViewWithinFiveTicks) {
    AlarmNotifier mainWindowSignals;
    QObject::connect(&mainWindowSignals, &AlarmNotifier::receiveAlarmNotify, frame,
                     &UiEmap::onReceiveAlarmNotify);
    QObject::connect(&mainWindowSignals, &AlarmNotifier::receiveResetAlarmNotify, frame,
                     &UiEmap::onReceiveResetAlarmNotify);
    emit mainWindowSignals.receiveAlarmNotify(recorders[1].dvrId);
    // The mask has one bit per top-level map, by its row. ParentMap is 3, so bit 3 is set and the
    // mask is 8. The flags count by recorder instead, here index 1.
    EXPECT_EQ(frame->alarmMapMask, 1 << 3);
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 1, 0}));
    ASSERT_EQ(frame->frameMode(), UiEmap::kCompactView);
    // The frame's own timer drives the cycle here, so the wait handles events and is far longer
    // than the ticks need.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->currentMapItem == top(3); }, 60000));
    EXPECT_EQ(frame->currentMapId, 3);
    // A null id resets the alarms of all recorders, unlike the id of a single one.
    emit mainWindowSignals.receiveResetAlarmNotify(QUuid());
    EXPECT_EQ(frame->alarmMapMask, 0);
}

TEST_F(EmapAlarmTest, WhileHiddenTheCycleAsksForThePanel) {
    frame->onReceiveAlarmNotify(recorders[1].dvrId);
    frame->hide();
    frame->cycleCounter = 0;
    QSignalSpy switches(frame, &UiEmap::sendSwitchEmapMode);
    // Calls the timer's step directly. The loop handles no events, so the timer cannot add a tick,
    // and exactly the fifth step at the latest brings the one request.
    for (int tick = 0; tick < 5; ++tick) {
        frame->cycleAlarmMaps();
    }
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches[0][0].toInt(), 1);
    EXPECT_EQ(frame->currentMapItem, top(3));
}

TEST_F(EmapAlarmTest, AResetStopsTheBlinkingAtTheNextStepWhileTheBitStays) {
    select(top(3));
    frame->setFrameMode(UiEmap::kWideView);
    ASSERT_EQ(icons().size(), 1);
    frame->onReceiveAlarmNotify(recorders[1].dvrId);
    // Starting from phase 0 makes the sequence known: the three steps below check the icon,
    // uncheck it and check it again.
    frame->flashPhase = 0;
    frame->flashAlarmIcons();
    EXPECT_TRUE(icons()[0]->isChecked());
    frame->flashAlarmIcons();
    EXPECT_FALSE(icons()[0]->isChecked());
    frame->flashAlarmIcons();
    ASSERT_TRUE(icons()[0]->isChecked());

    frame->onReceiveResetAlarmNotify(recorders[1].dvrId);
    frame->flashAlarmIcons();
    EXPECT_FALSE(icons()[0]->isChecked());
    // Resetting one recorder clears its flag but not the bit of the map it stands on. The null id
    // below clears both.
    EXPECT_EQ(frame->alarmMapMask, 1 << 3);

    frame->onReceiveResetAlarmNotify(QUuid());
    EXPECT_EQ(frame->alarmMapMask, 0);
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 0, 0}));
}

TEST_F(EmapAlarmTest, ASubMapNumberCountsAsMapZeroAndAnUnknownRecorderChangesNothing) {
    frame->dvrList[1].ParentMap = QStringLiteral("2.0");
    frame->onReceiveAlarmNotify(recorders[1].dvrId);
    EXPECT_EQ(frame->alarmMapMask, 1);
    // A random id matches no entry of dvrList, so neither the mask nor a flag may change.
    frame->onReceiveAlarmNotify(QUuid::createUuid());
    EXPECT_EQ(frame->alarmMapMask, 1);
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 1, 0}));
}

TEST_F(EmapAlarmTest, InTheEditModeTheTimerNeitherFlashesNorCycles) {
    select(top(3));
    edit();
    frame->onReceiveAlarmNotify(recorders[1].dvrId);
    // Points the cycle at another map than the displayed one. If the timer cycled in the edit
    // mode, the current item would leave the fourth map.
    frame->alarmMapMask = 1 << 5;
    frame->cycleCounter = 0;
    frame->flashPhase = 0;
    QTest::qWait(2300);
    EXPECT_EQ(frame->currentMapItem, top(3));
    ASSERT_EQ(icons().size(), 1);
    EXPECT_FALSE(icons()[0]->isChecked());
    // Both counters were set to 0 before the wait, so a step taken by the timer would show here
    // even if it changed nothing on the screen.
    EXPECT_EQ(frame->cycleCounter, 0);
    EXPECT_EQ(frame->flashPhase, 0);
}

TEST_F(EmapAlarmTest, TheIconMenuOffersByModeAndKind) {
    select(top(3));
    const EmapItemData recorder = iconOf(EmapItemData::kRecorder, -1, 1, -1, recorders[1].dvrId);
    const EmapItemData sensor = iconOf(EmapItemData::kSensor, 4, 1, 0, recorders[1].dvrId);
    MenuAnswerer answerer;
    frame->onIconRightClick(recorder, QPoint(50, 50));
    frame->onIconRightClick(sensor, QPoint(50, 50));
    EXPECT_TRUE(answerer.menus.isEmpty()) << "compact view";

    frame->setFrameMode(UiEmap::kWideView);
    frame->onIconRightClick(recorder, QPoint(50, 50));
    frame->onIconRightClick(sensor, QPoint(50, 50));
    frame->onIconRightClick(iconOf(EmapItemData::kCamera, 2, 1, -1, recorders[1].dvrId), QPoint(50, 50));
    // Three right clicks give two menus: in the wide view the sensor has nothing to offer, so no
    // empty menu opens.
    ASSERT_EQ(answerer.menus.size(), 2);
    EXPECT_EQ(answerer.menus[0], QStringList({"Reset NVR Alarm", "-", "Live NVR Preview"}));
    EXPECT_EQ(answerer.menus[1], QStringList({"Live Camera Preview"}));

    edit();
    frame->onIconRightClick(sensor, QPoint(50, 50));
    ASSERT_EQ(answerer.menus.size(), 3);
    EXPECT_EQ(answerer.menus[2], QStringList({"Remove"}));
}

TEST_F(EmapAlarmTest, RemoveInTheMenuTakesTheIconOffTheMap) {
    select(top(3));
    edit();
    ASSERT_EQ(icons().size(), 1);
    MenuAnswerer answerer(QStringLiteral("Remove"));
    frame->onIconRightClick(frame->currentMap.Icons[0], QPoint(50, 50));
    // Removing an icon has to reach three places: the working copy of the map, the icon widget,
    // and the recorder's entry, which no longer names a map it stands on.
    EXPECT_TRUE(frame->currentMap.Icons.isEmpty());
    EXPECT_TRUE(icons().isEmpty());
    EXPECT_TRUE(frame->dvrList[1].ParentMap.isEmpty());
}

TEST_F(EmapAlarmTest, TheLivePreviewWindowOpensOnceAndShowsACameraOfTheMenuInTheSameWindow) {
    QSignalSpy stops(frame, &UiEmap::stopLivePreview);
    frame->openLivePreview(1, 4, 0);
    UiBaseWidget* window = frame->livePreviewWindow;
    ASSERT_NE(window, nullptr);
    // Divides before it multiplies, as the frame has to do for the sizes to agree: a width of 998
    // gives 249 * 3 = 747, not 748.
    const QSize size((frame->width() / 4) * 3, (frame->height() / 4) * 3);
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->pos(),
              QPoint((mainWindow.width() - size.width()) / 2, (mainWindow.height() - size.height()) / 2));
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowFlags() & (Qt::Window | Qt::FramelessWindowHint),
              Qt::Window | Qt::FramelessWindowHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    auto* preview = qobject_cast<UiLivePreview*>(window->getContentWidget());
    ASSERT_NE(preview, nullptr);
    // Mode 1 shows four ports and mode 0 a single one. The loop below expects camera n of the
    // recorder on port n.
    EXPECT_EQ(preview->getViewPage()->getDivisionMode(), 1);
    for (int port = 0; port < 4; ++port) {
        EXPECT_EQ(preview->getViewPage()->getChannelTable()->at(port).NVR_CH_ID, port) << port;
        EXPECT_EQ(preview->getViewPage()->getChannelTable()->at(port).nvrUuid, recorders[1].dvrId) << port;
    }
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops[0][0].toInt(), 0);
    // Emitted by hand to show that the frame passes the preview's signal and its value on
    // unchanged.
    emit preview->stopLivePreview(1);
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops[1][0].toInt(), 1);

    select(top(3));
    frame->setFrameMode(UiEmap::kWideView);
    {
        MenuAnswerer answerer(QStringLiteral("Live Camera Preview"));
        frame->onIconRightClick(iconOf(EmapItemData::kCamera, 3, 1, -1, recorders[1].dvrId), QPoint(50, 50));
        ASSERT_EQ(answerer.menus.size(), 1);
    }
    EXPECT_EQ(frame->livePreviewWindow, window);
    EXPECT_EQ(frame->findChildren<UiLivePreview*>().size(), 1);
    EXPECT_EQ(preview->getViewPage()->getDivisionMode(), 0);
    EXPECT_EQ(preview->getViewPage()->getChannelTable()->at(0).NVR_CH_ID, 3);
    // Showing another camera in the open window sends no further stop signal: the count is still
    // the two from above.
    EXPECT_EQ(stops.size(), 2);

    window->close();
    // The window deletes itself on closing, but only once events are handled, so the pointer
    // becomes null a little later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frame->livePreviewWindow == nullptr; }, 60000));
}

// The preview tells the main window that it stops before it goes, also when the frame goes with it open.
TEST_F(EmapAlarmTest, DeletingTheFrameWithThePreviewOpenRelaysThePreviewsStop) {
    frame->openLivePreview(1, 4, 0);
    ASSERT_NE(frame->livePreviewWindow, nullptr);
    QList<int> relayed;
    // The value is collected during the delete itself, so the stop has to be sent while the frame
    // can still emit its signal.
    QObject::connect(frame, &UiEmap::stopLivePreview, [&relayed](int value) { relayed << value; });
    delete frame;
    // Keeps TearDown from deleting the frame a second time.
    frame = nullptr;
    EXPECT_EQ(relayed, QList<int>{1});
}

} // namespace emapmaptreetest

#include "EmapMapTreeTest.moc"
