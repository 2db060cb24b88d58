/*
 * Sets up what the resource-tree tests run in: a data folder, a started recorder emulator, a
 * session logged into it and a main window. It also holds the helpers that read tree entries and
 * drive the e-map frame. SetUp does not create the frame. A test that needs stored maps calls
 * writeStore and then makeFrame, and the helpers that go through `frame` work only after that.
 * Edits then go through editMap and dropEntry, and their effect is read back with dataOf,
 * placementOf, draggable and shownFrame.
 */
#include "EmapResourceFixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

#include "StoredOpsRecorder.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapDragPayload.h"
#include "interface/emap/EmapItemKinds.h"
#include "interface/emap/IfEmap.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiSplitterToolWidget.h"

namespace emaptest {
namespace {

const std::string kData = EMAP_RESOURCES_DATA;
const std::string kCapabilityFolder = "capability/T2IP_T0_M1_4.5.6/";

// A ServerID of -1 stands for a map that belongs to no recorder, so writeStore has to overwrite it
// for "Hall" and "Floor".
EmapMapNode mapNode(int type, int id, const QString& name, int level) {
    EmapMapNode node;
    node.map.Type = type;
    node.map.ID = id;
    node.map.ServerID = -1;
    node.map.SubID = 0;
    node.map.Name = name;
    node.map.Level = level;
    node.map.Path = QString::fromLatin1(EmapMapData::kDefaultPicture);
    return node;
}

} // namespace

EmapItemData dataOf(const QTreeWidgetItem* entry) {
    return EmapItemData::fromVariant(entry->data(0, Qt::UserRole));
}

// Column 1 serves as a second data slot beside the item data in column 0. Its text is the ID of
// the map the device is placed on, and empty text means the device is free.
QString placementOf(const QTreeWidgetItem* entry) {
    return entry->data(1, Qt::UserRole).toString();
}

bool draggable(const QTreeWidgetItem* entry) {
    return entry->flags().testFlag(Qt::ItemIsDragEnabled);
}

// Compares pixels, since an icon does not tell which part of the strip it came from. Both sides
// are converted to ARGB32 because images of different formats do not compare equal.
int shownFrame(const QTreeWidgetItem* entry) {
    const QImage shown = entry->icon(0).pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
    const QPixmap strip(EmapItemKinds::treePicturePath(dataOf(entry).Type));
    for (int x : {0, 40}) {
        if (strip.copy(x, 0, 20, 20).toImage().convertToFormat(QImage::Format_ARGB32) == shown) {
            return x;
        }
    }
    return -1;
}

// A failed assertion here skips the test body but not TearDown, which therefore has to cope with a
// session that was never opened and a null `frame`.
void EmapResourceFixture::SetUp() {
    for (const std::string name : {"QCam_List.xml", "QCam_Cube-3.xml"}) {
        const std::filesystem::path cached = dataFolder.dataFile(kCapabilityFolder + name);
        // copy_file creates no directories, so the parent has to exist first.
        std::filesystem::create_directories(cached.parent_path());
        std::filesystem::copy_file(kData + "/" + name, cached);
    }
    // The capability files are chosen only while the client has a main window.
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    mainWindow.resize(1000, 700);
    // Nothing listens on port 1.
    if (unreachableFirst) {
        // Storing this recorder first gives it index 0, which moves the emulator to index 1, the
        // value of kRecorder.
        ASSERT_FALSE(setuptest::storeOpsRecorder(1).isNull());
    }
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(
        std::vector<std::string>{"--user", "ops:s3cret", "--port", "0", "--setting-file",
                                 kData + "/recorder.txt", "--setting-reply-file", kData + "/replies.txt"});
    ASSERT_TRUE(emulator->started());
    // The emulator was started with port 0, so the real port has to be asked from the running
    // process.
    ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));
}

void EmapResourceFixture::TearDown() {
    // The frame goes while the session is still open and the main window still registered. A
    // deleted QObject leaves its parent, so the window does not delete it a second time.
    delete frame;
    session.close();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
}

void EmapResourceFixture::makeFrame() {
    panel = new UiSplitterToolWidget(&mainWindow, QStringLiteral("E-Map"), 0, 0);
    mainWindow.setCentralWidget(panel);
    frame = new UiEmap(panel, nullptr);
    panel->setContentWidget(frame);
    mainWindow.show();
    QCoreApplication::processEvents();
}

// Map numbers are paths of zero-based positions: "1" is Map 2, "1.0" is "Hall", "1.0.0" is "Floor"
// and "1.1" is "Annex".
void EmapResourceFixture::writeStore(const QList<EmapItemData>& floorIcons) {
    QList<EmapMapNode> maps;
    for (int i = 0; i < 8; ++i) {
        maps.append(mapNode(EmapItemData::kLocalMap, i, QStringLiteral("Map %1").arg(i + 1), 0));
    }
    EmapMapNode root = mapNode(EmapItemData::kRecorderMap, 0, QStringLiteral("Hall"), 1);
    root.map.ServerID = kRecorder;
    root.map.ServerUID = session.recorder;
    root.map.LastChildID = 1;
    EmapMapNode floor = mapNode(EmapItemData::kRecorderMap, 0, QStringLiteral("Floor"), 2);
    floor.map.ServerID = kRecorder;
    floor.map.ServerUID = session.recorder;
    floor.map.Icons = floorIcons;
    root.children.append(floor);
    maps[1].children = {root, mapNode(EmapItemData::kLocalMap, 1, QStringLiteral("Annex"), 1)};
    // LastChildID matches the number of children here: 2 for Map 2 and 1 for "Hall".
    maps[1].map.LastChildID = 2;
    QList<EmapDvrData> recorders(2);
    recorders[0].Type = EmapItemData::kRecorder;
    recorders[0].ServerUID = QUuid::createUuid();
    recorders[1].Type = EmapItemData::kRecorder;
    recorders[1].ServerID = kRecorder;
    recorders[1].ServerUID = session.recorder;
    // One entry per recorder index, holding the number of that recorder's root map: none for
    // recorder 0, and "1.0" for the emulator.
    QStringList recorderMaps{QString(), QStringLiteral("1.0")};
    // No manager: the recorder's own store is written, nothing is sent.
    IfEmap(nullptr, nullptr).saveEmapSetting(&maps, &recorders, &recorderMaps);
}

QTreeWidgetItem* EmapResourceFixture::mapItem(const QString& number) const {
    return frame->mapTree->itemFromMapNumber(number);
}

QTreeWidgetItem* EmapResourceFixture::recorderEntry() const {
    return frame->resourceTree->topLevelItem(kRecorder);
}

QPushButton* EmapResourceFixture::button(const char* name) const {
    return frame->findChild<QPushButton*>(QString::fromLatin1(name));
}

QLabel* EmapResourceFixture::label() const {
    return frame->findChild<QLabel*>(QStringLiteral("labelMap"));
}

QList<UiEmapIcon*> EmapResourceFixture::icons() const {
    return label()->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly);
}

// A failed assertion leaves only this helper, so a caller that must stop as well wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void EmapResourceFixture::editMap(const QString& number) {
    frame->mapTree->setCurrentItem(mapItem(number));
    ASSERT_EQ(frame->currentMapItem, mapItem(number));
    frame->setFrameMode(UiEmap::kEditMode);
    frame->grab();
    QCoreApplication::processEvents();
}

bool EmapResourceFixture::dropEntry(QTreeWidgetItem* entry, const QPoint& at) {
    frame->resourceTree->setCurrentItem(entry);
    QMimeData data;
    data.setData(QString::fromLatin1(EmapDragPayload::kMimeType),
                 EmapDragPayload::write(dataOf(entry), QPoint()));
    // A drop event starts out ignored, so a result of true means that the filter accepted it.
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(frame)->eventFilter(label(), &event);
    return event.isAccepted();
}

} // namespace emaptest
