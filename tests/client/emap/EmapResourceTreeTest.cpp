// The e-map frame's resource tree end to end: the camera-tree logic over the real settings library and SDK,
// logged into the recorder emulator through the connection manager.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>
#include <tuple>

#include "EmapResourceFixture.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"

namespace emaptest {
namespace {

using EmapResourceTree = EmapResourceFixture;

// The expected names and UUIDs come from the same camera-tree listing the frame should follow, so
// row i has to match server i in order as well as in content.
TEST_F(EmapResourceTree, ListsEveryRecorderByItsCameraTreeName) {
    makeFrame();
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    ASSERT_EQ(servers.size(), 2);
    ASSERT_EQ(frame->resourceTree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QTreeWidgetItem* entry = frame->resourceTree->topLevelItem(i);
        const EmapItemData data = dataOf(entry);
        EXPECT_EQ(entry->text(0), servers[i].name);
        EXPECT_EQ(data.Type, EmapItemData::kRecorder);
        EXPECT_EQ(data.ID, -1);
        EXPECT_EQ(data.ServerID, i);
        EXPECT_EQ(data.ServerUID, servers[i].deviceUuid);
        EXPECT_EQ(data.SubID, -1);
        // Nothing has asked for the recorder's devices yet; the other tests fill them in with
        // refreshRecorderResources.
        EXPECT_EQ(entry->childCount(), 0);
        EXPECT_TRUE(draggable(entry));
        EXPECT_EQ(shownFrame(entry), 0);
    }
    EXPECT_EQ(recorderEntry()->text(0), "DVR 2");
    // dvrList, serverMapIdList and alarmFlags run parallel to the top-level rows, with one element
    // per recorder index. No store was written, so both map numbers are empty.
    ASSERT_EQ(frame->dvrList.size(), 2);
    EXPECT_EQ(frame->dvrList[kRecorder].ServerUID, session.recorder);
    EXPECT_EQ(frame->dvrList[kRecorder].ServerID, kRecorder);
    EXPECT_EQ(frame->serverMapIdList, QStringList({QString(), QString()}));
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 0}));
}

TEST_F(EmapResourceTree, BelowTheRecorderItsCamerasTheirSensorsAndRelaysAndItsOwn) {
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    struct Expected {
        int row;
        int childRow;
        int type;
        int id;
        int subId;
        const char* name;
    };
    // A childRow of -1 means the entry stands directly below the recorder. SubID keeps counting
    // from an IP camera's sensors into its relays, so the relay of "Gate" has SubID 2 after
    // sensors 0 and 1. The recorder's own two sensors share ID 2 and differ only in SubID, and its
    // relay has ID 3.
    const Expected entries[] = {{0, -1, EmapItemData::kCamera, 0, -1, "Till"},
                                {1, -1, EmapItemData::kIpCamera, 1, -1, "Gate"},
                                {1, 0, EmapItemData::kIpCameraSensor, 1, 0, "Sensor 1"},
                                {1, 1, EmapItemData::kIpCameraSensor, 1, 1, "Sensor 2"},
                                {1, 2, EmapItemData::kIpCameraRelay, 1, 2, "Relay 1"},
                                {2, -1, EmapItemData::kSensor, 2, 0, "Sensor 1"},
                                {3, -1, EmapItemData::kSensor, 2, 1, "Sensor 2"},
                                {4, -1, EmapItemData::kRelay, 3, 0, "Relay 1"}};
    // The counts catch surplus entries, which the loop over the expected rows would not notice.
    ASSERT_EQ(recorderEntry()->childCount(), 5);
    EXPECT_EQ(recorderEntry()->child(0)->childCount(), 0);
    EXPECT_EQ(recorderEntry()->child(1)->childCount(), 3);
    for (const Expected& expected : entries) {
        SCOPED_TRACE(std::to_string(expected.row) + "." + std::to_string(expected.childRow));
        const QTreeWidgetItem* entry = recorderEntry()->child(expected.row);
        if (expected.childRow >= 0) {
            entry = entry->child(expected.childRow);
        }
        const EmapItemData data = dataOf(entry);
        EXPECT_EQ(data.Type, expected.type);
        EXPECT_EQ(data.ID, expected.id);
        EXPECT_EQ(data.SubID, expected.subId);
        EXPECT_EQ(data.Name, expected.name);
        EXPECT_EQ(entry->text(0), expected.name);
        EXPECT_EQ(data.ServerID, kRecorder);
        EXPECT_EQ(data.ServerUID, session.recorder);
        EXPECT_EQ(data.X, 0);
        EXPECT_EQ(data.Y, 0);
        // No maps were stored, so no device can be placed yet.
        EXPECT_TRUE(placementOf(entry).isEmpty());
        EXPECT_TRUE(draggable(entry));
    }
    // The unreachable recorder has nothing below it.
    frame->fillRecorderResources(0);
    EXPECT_EQ(frame->resourceTree->topLevelItem(0)->childCount(), 0);
}

TEST_F(EmapResourceTree, EachMapOffersWhatMayGoOntoIt) {
    writeStore();
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    ASSERT_NE(mapItem("1.0.0"), nullptr);
    // Makes sure the stored maps were loaded under the numbers the table below relies on.
    ASSERT_EQ(mapItem("1.0")->text(0), "Hall");
    const QTreeWidgetItem* other = frame->resourceTree->topLevelItem(0);
    struct Offer {
        const char* map;
        bool otherShown;
        bool expanded;
        QTreeWidgetItem::ChildIndicatorPolicy indicator;
        bool topLevelDraggable;
        bool addShown;
        bool deleteShown;
    };
    // The order matters, because each row is checked in the state the previous map left behind.
    // "1.0.0" is entered once from "1.0" and once from "1.1", and "1.0" comes both first and last,
    // so a setting that is changed on one map but not set back on the next shows up. Local maps
    // offer whole recorders, "Floor" offers the devices of its own recorder, and "Hall" offers
    // neither.
    const Offer offers[] = {
        {"1.0", false, false, QTreeWidgetItem::DontShowIndicator, false, false, true},
        {"1.0.0", false, true, QTreeWidgetItem::ShowIndicator, false, false, false},
        {"0", true, false, QTreeWidgetItem::DontShowIndicator, true, true, false},
        {"1.1", true, false, QTreeWidgetItem::DontShowIndicator, true, true, true},
        {"1.0.0", false, true, QTreeWidgetItem::ShowIndicator, false, false, false},
        {"1.0", false, false, QTreeWidgetItem::DontShowIndicator, false, false, true},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.map);
        editMap(QString::fromLatin1(offer.map));
        EXPECT_EQ(!other->isHidden(), offer.otherShown);
        EXPECT_FALSE(recorderEntry()->isHidden());
        EXPECT_EQ(recorderEntry()->isExpanded(), offer.expanded);
        EXPECT_EQ(recorderEntry()->childIndicatorPolicy(), offer.indicator);
        EXPECT_EQ(frame->resourceTree->topLevelDraggable, offer.topLevelDraggable);
        // isHidden tells only whether the button itself was hidden, so the result does not depend
        // on whether its parents are on screen.
        EXPECT_EQ(!button("btnAdd")->isHidden(), offer.addShown);
        EXPECT_EQ(!button("btnDel")->isHidden(), offer.deleteShown);
    }
    // On the sub-map its devices are in view.
    editMap(QStringLiteral("1.0.0"));
    ASSERT_EQ(recorderEntry()->childCount(), 5);
    // An item below a collapsed parent has no valid rectangle. Row 4 is the recorder's last
    // device, so this also shows that the entry is really expanded in the view.
    EXPECT_TRUE(frame->resourceTree->visualItemRect(recorderEntry()->child(4)).isValid());
}

// The placement has to come from the stored icons alone: nothing is dropped and no map is selected
// by the test before the entries are checked.
TEST_F(EmapResourceTree, DevicesOnTheRecordersMapsArePlacedAsItsStoreSays) {
    EmapItemData camera;
    camera.Type = EmapItemData::kCamera;
    camera.ID = 0;
    camera.ServerID = kRecorder;
    camera.SubID = -1;
    // The copy keeps the ServerID. With ID 1 and SubID 2 it means the relay of "Gate", which is
    // found at child 1, then child 2.
    EmapItemData relay = camera;
    relay.Type = EmapItemData::kIpCameraRelay;
    relay.ID = 1;
    relay.SubID = 2;
    writeStore({camera, relay});
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    ASSERT_EQ(recorderEntry()->childCount(), 5);
    const QTreeWidgetItem* till = recorderEntry()->child(0);
    const QTreeWidgetItem* cameraRelay = recorderEntry()->child(1)->child(2);
    for (const QTreeWidgetItem* placed : {till, cameraRelay}) {
        // This is the map ID of "Floor", not its number "1.0.0".
        EXPECT_EQ(placementOf(placed), "0");
        EXPECT_FALSE(draggable(placed));
        EXPECT_EQ(shownFrame(placed), 40);
    }
    // A placed relay leaves its camera and the sensor beside it free.
    EXPECT_TRUE(draggable(recorderEntry()->child(1)));
    EXPECT_TRUE(draggable(recorderEntry()->child(1)->child(1)));
}

// Each change of the displayed map's parent marks the devices below a recorder again from their texts; an IP
// camera's sensor keeps its text through it and so stays placed. (The frame refreshes only the first
// recorder's entries, so the emulator's are refreshed here as they would be.)
TEST_F(EmapResourceTree, APlacedDeviceStaysPlacedWhileOtherMapsAreShown) {
    writeStore();
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    ASSERT_NO_FATAL_FAILURE(editMap(QStringLiteral("1.0.0")));
    // These pointers are used through the whole loop, so a refresh has to mark the existing
    // entries again and must not replace them.
    QTreeWidgetItem* cameraSensor = recorderEntry()->child(1)->child(0);
    QTreeWidgetItem* recorderSensor = recorderEntry()->child(2);
    ASSERT_TRUE(dropEntry(cameraSensor, QPoint(10, 10)));
    ASSERT_TRUE(dropEntry(recorderSensor, QPoint(40, 10)));
    // No displayed map has this item as its parent, so putting its address into
    // resourceRefreshParent makes the next refresh see a changed parent and do its work.
    const QTreeWidgetItem earlierParent;
    for (const char* number : {"0", "1.1", "1.0", "1.0.0", "2", "1.0.0"}) {
        SCOPED_TRACE(number);
        ASSERT_NO_FATAL_FAILURE(editMap(QString::fromLatin1(number)));
        frame->resourceRefreshParent = &earlierParent;
        frame->refreshResourceChildren(recorderEntry());
        // The refresh must have recorded the real parent; otherwise it returned early and the
        // checks below would prove nothing.
        EXPECT_NE(frame->resourceRefreshParent, &earlierParent);
        for (const QTreeWidgetItem* placed : {cameraSensor, recorderSensor}) {
            EXPECT_FALSE(draggable(placed));
            // Still the ID of "Floor", whichever map is displayed.
            EXPECT_EQ(placementOf(placed), "0");
        }
    }
}

// `removed` has to be one of the `dropped` rows, since the test expects exactly one of them to
// become free.
struct RemovalCase {
    const char* name;
    // Rows below the recorder entry, "row" or "row.childRow", of the entries dropped in this order.
    QStringList dropped;
    // The one whose icon is removed.
    QString removed;
};

// GoogleTest finds this function by the parameter's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RemovalCase& removal, std::ostream* out) {
    *out << removal.name;
}

class EmapIconRemoval : public EmapResourceFixture, public ::testing::WithParamInterface<RemovalCase> {
protected:
    // "4" gives the recorder's child 4, and "1.2" gives child 2 of its child 1. The rows are not
    // checked, so a case may name only rows that the emulator's devices fill.
    QTreeWidgetItem* entryAt(const QString& rows) const {
        const QStringList parts = rows.split(QLatin1Char('.'));
        QTreeWidgetItem* entry = recorderEntry()->child(parts[0].toInt());
        return parts.size() > 1 ? entry->child(parts[1].toInt()) : entry;
    }
};

// Drops several devices on "Floor", checks that all of them count as placed, removes the icon of
// one and checks that the others keep their state. The cases combine devices whose type, ID or
// SubID partly agree, as these are the easiest to confuse.
TEST_P(EmapIconRemoval, FreesOnlyTheEntriesOfThatIcon) {
    writeStore();
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    ASSERT_NO_FATAL_FAILURE(editMap(QStringLiteral("1.0.0")));
    const int mapId = frame->currentMap.ID;
    int x = 10;
    // The icons stand 30 pixels apart, at x 10, 40 and 70, so no two are dropped on the same
    // point.
    for (const QString& rows : GetParam().dropped) {
        ASSERT_TRUE(dropEntry(entryAt(rows), QPoint(x, 20))) << rows.toStdString();
        x += 30;
    }
    for (const QString& rows : GetParam().dropped) {
        EXPECT_FALSE(draggable(entryAt(rows))) << rows.toStdString();
        EXPECT_EQ(placementOf(entryAt(rows)), QString::number(mapId)) << rows.toStdString();
        EXPECT_EQ(shownFrame(entryAt(rows)), 40) << rows.toStdString();
    }
    const qsizetype placed = frame->currentMap.Icons.size();
    ASSERT_EQ(placed, GetParam().dropped.size());
    // Cleared after the drops so that the last check of the test answers for the removal alone.
    frame->modified = false;

    // A copy made from the tree entry, not the icon's own data, so the icon has to be found by its
    // values.
    const EmapItemData removed = dataOf(entryAt(GetParam().removed));
    frame->removeIcons(&removed, false);

    for (const QString& rows : GetParam().dropped) {
        SCOPED_TRACE(rows.toStdString());
        // Just one row compares equal, so the three checks expect a free entry there and a placed
        // one, with frame 40, everywhere else.
        const bool freed = rows == GetParam().removed;
        EXPECT_EQ(draggable(entryAt(rows)), freed);
        EXPECT_EQ(placementOf(entryAt(rows)).isEmpty(), freed);
        EXPECT_EQ(shownFrame(entryAt(rows)), freed ? 0 : 40);
    }
    EXPECT_EQ(icons().size(), placed - 1);
    for (const UiEmapIcon* icon : icons()) {
        // All three fields are needed to tell devices apart: the sensors "1.0" and "1.1" differ
        // only in SubID, while "1.0" and "2" share SubID 0 but differ in type and ID.
        EXPECT_FALSE(icon->itemData.Type == removed.Type && icon->itemData.ID == removed.ID &&
                     icon->itemData.SubID == removed.SubID);
    }
    // The caller takes the entry out of the map's list.
    EXPECT_EQ(frame->currentMap.Icons.size(), placed);
    EXPECT_TRUE(frame->modified);
}

// Rows below the recorder: 0 the analog camera, 1 the IP camera with its sensors (1.0, 1.1) and relay (1.2),
// 2 and 3 the recorder's sensors (SubID 0 and 1), 4 its relay (SubID 0).
INSTANTIATE_TEST_SUITE_P(
    Icons, EmapIconRemoval,
    ::testing::Values(RemovalCase{"RecorderSensor", {"2", "3", "4"}, "2"},
                      RemovalCase{"RecorderSensorBesideTheCameraSensorOfItsNumber", {"1.0", "2", "4"}, "2"},
                      RemovalCase{"RecorderRelay", {"2", "4"}, "4"},
                      RemovalCase{"CameraSensor", {"1.0", "1.1", "2"}, "1.1"},
                      RemovalCase{"CameraRelay", {"1.2", "1.1"}, "1.2"},
                      RemovalCase{"IpCamera", {"1", "0"}, "1"}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(EmapResourceTree, ARemovedRecorderSensorIconFreesEverySensorEntryOfItsNumber) {
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    // A second entry of the same sensor, as a recorder listing it twice would give.
    auto* twin = new QTreeWidgetItem(recorderEntry());
    // The twin carries the data of row 3, which is a sensor with ID 2 and SubID 1. Row 2 has the
    // same ID but SubID 0.
    twin->setData(0, Qt::UserRole, recorderEntry()->child(3)->data(0, Qt::UserRole));
    for (QTreeWidgetItem* entry : {recorderEntry()->child(2), recorderEntry()->child(3), twin}) {
        // Marks the entries as placed directly, without a drop, because only the release is tested
        // here.
        setResourceItemAvailable(entry, false, QStringLiteral("0"));
    }
    EmapItemData sensor = dataOf(twin);
    frame->releaseResourceItem(&sensor);
    EXPECT_TRUE(draggable(recorderEntry()->child(3)));
    EXPECT_TRUE(draggable(twin));
    // Shares the sensor ID with the two freed entries, so a release that ignored SubID would free
    // it too.
    EXPECT_FALSE(draggable(recorderEntry()->child(2)));

    // Items outside the tree change nothing.
    setResourceItemAvailable(recorderEntry()->child(3), false, QStringLiteral("0"));
    // Row 3 has kRecorder, 2 and 1. Each tuple changes one of these to a value that has no entry:
    // a recorder index past the end or negative, then an ID past the end or negative. A missing
    // range check would read outside the tree here.
    for (const auto& [serverId, id, subId] : {std::tuple{5, 2, 1}, std::tuple{-1, 2, 1},
                                              std::tuple{kRecorder, 9, 1}, std::tuple{kRecorder, -1, 1}}) {
        sensor.ServerID = serverId;
        sensor.ID = id;
        sensor.SubID = subId;
        frame->releaseResourceItem(&sensor);
    }
    EmapItemData cameraSensor = dataOf(recorderEntry()->child(1)->child(0));
    // "Gate" has only the children 0 to 2, so SubID 7 points past them.
    cameraSensor.SubID = 7;
    frame->releaseResourceItem(&cameraSensor);
    frame->releaseResourceItem(nullptr);
    // Row 3 was marked as placed again before these calls, so a wrong release of it would show
    // here.
    EXPECT_FALSE(draggable(recorderEntry()->child(3)));
}

TEST_F(EmapResourceTree, ADroppedRecorderIsPlacedAndItsEntryCannotBeDraggedAgainUntilItsIconGoes) {
    makeFrame();
    ASSERT_EQ(recorderEntry()->text(0), "DVR 2");
    // Replaces the permission check, so that the click on the edit button enters the edit mode
    // without a user who holds the right.
    frame->isAuthorized = [](int) { return true; };
    QTest::mouseClick(button("btnEdit"), Qt::LeftButton);
    ASSERT_EQ(frame->frameMode(), UiEmap::kEditMode);
    frame->grab();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dropEntry(recorderEntry(), QPoint(40, 30)));

    ASSERT_EQ(icons().size(), 1);
    EXPECT_EQ(icons()[0]->itemData.Type, EmapItemData::kRecorder);
    EXPECT_EQ(icons()[0]->itemData.ServerUID, session.recorder);
    EXPECT_EQ(icons()[0]->pos(), QPoint(40, 30));
    // A recorder's placement is kept in dvrList as the number of its map, while devices keep
    // theirs in column 1 of their own entry.
    EXPECT_EQ(frame->dvrList[kRecorder].ParentMap, "0");
    EXPECT_EQ(shownFrame(recorderEntry()), 40);
    EXPECT_FALSE(draggable(recorderEntry()));

    // Still placed on every other local map, and free again once its icon is removed.
    frame->mapTree->setCurrentItem(mapItem(QStringLiteral("3")));
    // A recorder may stand on one local map at a time, so changing to map "3" must not free it.
    // The other recorder stays draggable, which shows that the mark belongs to this entry and not
    // to the map.
    EXPECT_FALSE(draggable(recorderEntry()));
    EXPECT_EQ(shownFrame(recorderEntry()), 40);
    EXPECT_TRUE(draggable(frame->resourceTree->topLevelItem(0)));
    frame->mapTree->setCurrentItem(mapItem(QStringLiteral("0")));
    ASSERT_EQ(icons().size(), 1);
    // Copied because the icon that holds the original is gone once the call is done.
    const EmapItemData placed = icons()[0]->itemData;
    frame->removeIcons(&placed, false);
    EXPECT_TRUE(icons().isEmpty());
    // Both records of the placement have to be cleared together: the parent map in dvrList and the
    // state of the tree entry.
    EXPECT_TRUE(frame->dvrList[kRecorder].ParentMap.isEmpty());
    EXPECT_TRUE(draggable(recorderEntry()));
    EXPECT_EQ(shownFrame(recorderEntry()), 0);
}

// The handler is called directly and no recorder is really added, so the count stays at 2 and only
// the effects of the rebuild are seen.
TEST_F(EmapResourceTree, ANewRecorderRebuildsTheRecorderEntriesAndClearsEveryAlarmFlag) {
    makeFrame();
    frame->refreshRecorderResources(session.recorder);
    frame->alarmFlags = {1, 1};
    // Set without a drop, to show that the rebuilt entry takes its placed state from dvrList.
    frame->dvrList[kRecorder].ParentMap = QStringLiteral("3");
    frame->onReceiveDvrAdded();
    ASSERT_EQ(frame->resourceTree->topLevelItemCount(), 2);
    // The entry had its devices before the call, so an empty one proves that it was built anew.
    EXPECT_EQ(recorderEntry()->childCount(), 0);
    EXPECT_EQ(frame->alarmFlags, QList<int>({0, 0}));
    EXPECT_FALSE(draggable(recorderEntry()));
    EXPECT_EQ(shownFrame(recorderEntry()), 40);
    EXPECT_EQ(frame->frameMode(), UiEmap::kCompactView);
}

TEST_F(EmapResourceTree, RemovingALinkIconDeletesItsSubMapWithItsSubtree) {
    writeStore();
    makeFrame();
    editMap(QStringLiteral("1"));
    ASSERT_EQ(mapItem(QStringLiteral("1"))->childCount(), 2);
    // ID 1 below Map 2 is "Annex", and the recorder link that follows, with ID 0, is "Hall". Both
    // icons are added to the displayed map so that removing one can be told from removing the
    // other.
    EmapItemData link;
    link.Type = EmapItemData::kLocalMap;
    link.ID = 1;
    link.ServerID = -1;
    link.SubID = 0;
    EmapItemData recorderLink;
    recorderLink.Type = EmapItemData::kRecorderMap;
    recorderLink.ID = 0;
    recorderLink.ServerID = kRecorder;
    recorderLink.SubID = 0;
    frame->addMapLinkIcon(&link, &frame->currentMap, true);
    frame->addMapLinkIcon(&recorderLink, &frame->currentMap, true);
    ASSERT_EQ(icons().size(), 2);

    frame->removeIcons(&recorderLink, false);
    // "Hall" goes together with "Floor" below it, and "Annex" moves up from "1.1" to "1.0" because
    // numbers follow the position among the children.
    ASSERT_EQ(mapItem(QStringLiteral("1"))->childCount(), 1);
    EXPECT_EQ(mapItem(QStringLiteral("1.0"))->text(0), "Annex");
    // The stored "1.0" has to be cleared, since that number now belongs to "Annex" and the
    // recorder no longer has a root map.
    EXPECT_TRUE(frame->serverMapIdList[kRecorder].isEmpty());
    // Unlike a device icon, a removed link also leaves the map's icon list during the call, so the
    // caller has nothing left to take out.
    ASSERT_EQ(frame->currentMap.Icons.size(), 1);
    EXPECT_EQ(frame->currentMap.Icons[0].Type, EmapItemData::kLocalMap);
    ASSERT_EQ(icons().size(), 1);

    // Every icon at once: a link loses only its widget.
    frame->removeIcons(nullptr, true);
    EXPECT_TRUE(icons().isEmpty());
    // "Annex" survives, although removing its link icon on its own would delete it.
    EXPECT_EQ(mapItem(QStringLiteral("1"))->childCount(), 1);
}

} // namespace
} // namespace emaptest
