/*
 * Shows a picture map with device and sub-map icons on it, lets the map tree choose which map is
 * shown and, in edit mode, lets devices be dragged onto it from a resource tree. Each map lives as
 * data in its tree item; currentMap is the working copy of the displayed one and goes back into
 * its item when another map is shown or OK is pressed. OK writes the whole tree with the recorder
 * lists through emapStore, while Cancel rebuilds both trees from the store. Outside edit mode a
 * timer reloads a changed store. Icon places are kept in units of a fixed canvas and converted to
 * and from label pixels.
 */
#include "emap/UiEmap.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/DVRConnectManager.h"
#include "core/DamagedDataFiles.h"
#include "emap/EmapItemMatch.h"
#include "emap/EmapTreeItems.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapDragPayload.h"
#include "interface/emap/EmapItemKinds.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "widgets/ShowMessageBox.h"

#include "ui_UiEmap.h"

namespace {

constexpr int kDefaultMapCount = 8;
constexpr int kMapAreaMinimumWidth = 205;
constexpr int kEditPanelWidth = 198;
constexpr int kTimerInterval = 1000;
// Icon places are stored on a canvas of this size, whatever the size of the picture or the window:
// X 376 is the middle of the picture at each label width.
constexpr double kCanvasWidth = 752.0;
constexpr double kCanvasHeight = 563.0;
// The compact view draws its small icons this much up and left of their place.
constexpr int kCompactIconShift = 5;
// Marks a picture that an edit has replaced and that waits for a decision: OK deletes it, Cancel
// renames it back.
const QString kOldSuffix = QStringLiteral(".old");

// The map area's minimum height by the height of the main window's screen.
int mapAreaMinimumHeight(int screenHeight) {
    // Tested from the highest limit down, so a height of 900 gives 105. Below 768 the result is
    // 125 again, which is also what sizeMapArea gets when it passes 0 for want of a screen.
    if (screenHeight >= 1080) {
        return 135;
    }
    if (screenHeight >= 1024) {
        return 125;
    }
    if (screenHeight >= 768) {
        return 105;
    }
    return 125;
}

// Puts the widgets at the front of the layout in the order of the list; widgets that are not
// listed end up behind them. Each is taken out before it is inserted, so one already in the layout
// moves instead of standing there twice.
void placeInOrder(QBoxLayout* layout, const QList<QWidget*>& widgets) {
    for (int index = 0; index < widgets.size(); ++index) {
        layout->removeWidget(widgets[index]);
        layout->insertWidget(index, widgets[index]);
    }
}

// The result is a list of its own, so callers may delete icons while they loop over it. Children
// of the icons themselves are left out.
QList<UiEmapIcon*> iconsOn(const QWidget* label) {
    return label->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly);
}

// For these types the item's ID is the id of a sub-map, not of a device.
bool isMapLink(int type) {
    return type == EmapItemData::kRecorderMap || type == EmapItemData::kLocalMap;
}

// The camera tree's texts of the item's path joined by ".", the deepest last; the tree's lock is held.
QString cameraTreeText(const UiPreviewCameraTreeModel* model, EmapItemData item, const QString& suffix) {
    // Works from the deepest level up: for server 2, ID 3, SubID 1 the text of (2,3,1) becomes the
    // suffix of (2,3,-1), and that text the suffix of (2,-1,-1), which gives "server.device.sub".
    // The item is passed by value, so setting its ids to -1 does not reach the caller. An empty
    // suffix adds no dot.
    QString text = model != nullptr ? model->getItemText(item.ServerID, item.ID, item.SubID) : QString();
    if (item.SubID != -1) {
        item.SubID = -1;
        text = cameraTreeText(model, item, text);
    } else if (item.ID != -1) {
        item.ID = -1;
        text = cameraTreeText(model, item, text);
    }
    return suffix.isEmpty() ? text : text + QLatin1Char('.') + suffix;
}

} // namespace

UiEmap::UiEmap(QWidget* parent, QObject* notifier)
    : QFrame(parent), isAuthorized(isCurrentUserAuthorized), ui(new Ui::UiEmap) {
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QWidget#UiEmap{background-color: rgb(255, 255, 255);}"));
    ui->widgetSmall->setStyleSheet(
        QStringLiteral("QWidget#widgetSmall{background-color: rgb(107,107,107);}"));
    ui->btnAdd->setIcon(QIcon(QStringLiteral("./images/emap/add.png")));
    ui->btnDel->setIcon(QIcon(QStringLiteral("./images/emap/delete.png")));
    ui->btnSetting->setIcon(QIcon(QStringLiteral("./images/emap/edit.png")));
    connectManager = DVRConnectManager::getInstance(true);
    if (connectManager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    // Automatic connections: an event the SDK reports on its own thread reaches the store queued.
    if (notifier != nullptr) {
        // A queued delivery has to copy its arguments, and Qt can do that only for a registered
        // type; without this the notification would be lost between the threads.
        qRegisterMetaType<KyvCode>("KyvCode");
        connect(notifier, SIGNAL(receiveToolServiceNotify(QUuid, KyvCode, void*, void*)), this,
                SIGNAL(receiveToolServiceNotify(QUuid, KyvCode, void*, void*)));
    }
    connect(this, &UiEmap::receiveToolServiceNotify, &emapStore, &IfEmap::onReceiveToolServiceNotify);
    connect(&emapStore, &IfEmap::inputSwitchRequested, this, &UiEmap::inputSwitchRequested);
    // Has to come before setFrameMode, which arranges the two trees that are created here.
    initEmap();
    setFrameMode(kCompactView);
    startTimer(kTimerInterval);
}

UiEmap::~UiEmap() {
    // Looks for the icons through ui->labelMap, so it must run while ui still exists.
    clearEmap();
    // Deleted while the frame is still whole: the preview's last stopLivePreview still reaches the main
    // window through the frame, and the window's destroyed() finds the frame complete.
    delete livePreviewWindow;
    livePreviewWindow = nullptr;
    delete ui;
}

// Builds both trees anew without deleting earlier ones, so after the first time clearEmap must
// have run before it. currentMapItem starts as null, which keeps the first showMap from writing
// the old working copy into a new item.
void UiEmap::initEmap() {
    currentMapItem = nullptr;
    resourceRefreshParent = nullptr;
    alarmMapMask = 0;
    currentMapId = 0;
    sizeMapArea();
    buildMapTree();
    buildResourceTree();
    if (mapTree->topLevelItemCount() > 0) {
        // Making the item current leads through onMapItemSelectionChanged to showMap, which
        // displays the map and updates the resource tree; both trees must therefore stand by now.
        mapTree->setCurrentItem(mapTree->topLevelItem(0));
    }
}

void UiEmap::sizeMapArea() {
    const QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    const QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : nullptr;
    ui->widgetSmall->setMinimumWidth(kMapAreaMinimumWidth);
    ui->widgetSmall->setMinimumHeight(
        mapAreaMinimumHeight(screen != nullptr ? screen->geometry().height() : 0));
    ui->labelMap->setAcceptDrops(true);
    // Runs again at each reload. Installing the same filter object a second time replaces the
    // first installation, so an event is still filtered once.
    ui->labelMap->installEventFilter(this);
    ui->widgetSmall->installEventFilter(this);
}

void UiEmap::buildMapTree() {
    mapTree = new UiEmapTreeWidget(ui->widgetBase);
    mapTree->setHeaderLabel(tr("Map"));
    mapTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mapTree->setIconSize(QSize(20, 20));
    mapTree->setMinimumHeight(50);
    mapTree->setDragEnabled(false);
    ui->vLayoutBase->addWidget(mapTree);
    connect(mapTree, &UiEmapTreeWidget::itemEdited, this, &UiEmap::onMapItemEdited);
    connect(mapTree, &QTreeWidget::itemExpanded, this, &UiEmap::onMapItemExpanded);
    connect(mapTree, &QTreeWidget::itemSelectionChanged, this, &UiEmap::onMapItemSelectionChanged);
    // Both lists belong to the maps about to be loaded and are filled again together with them;
    // with default maps they stay empty here.
    dvrList.clear();
    serverMapIdList.clear();
    // Comes before the question whether there is a store and before the load, so that neither
    // works on a damaged one.
    emapStore.keepDamagedStoreAside();
    if (emapStore.hasEmapSetting()) {
        QList<EmapMapNode> maps;
        emapStore.loadEmapSetting(&maps, &dvrList, &serverMapIdList);
        EmapTreeItems::addItems(mapTree, maps);
    } else {
        addDefaultMaps();
    }
    showDamagedStores();
}

// A store found damaged was set aside before the frame could write over it: the operator learns which, once.
// Told once the frame is built and shown, so that the box stands over it; a frame that the main window builds
// hidden at its start leaves its notes to the program's box of damaged files before the login.
void UiEmap::showDamagedStores() {
    // A delay of 0 runs the call once control is back in the event loop. With the frame as context
    // object the call is dropped if the frame is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) {
            return;
        }
        const QStringList notices = DamagedDataFiles::takeNotices();
        if (!notices.isEmpty()) {
            warn(notices.join(QStringLiteral("\n\n")));
        }
    });
}

// Offers "Map 1" to "Map 8" with the ids 0 to 7 when nothing is stored. They exist only in the
// tree until OK saves them. The maps share one picture path, so the first round copies the picture
// and the later ones find it there.
void UiEmap::addDefaultMaps() {
    QList<EmapMapNode> maps;
    for (int i = 0; i < kDefaultMapCount; ++i) {
        EmapMapNode node;
        node.map.Type = EmapItemData::kLocalMap;
        node.map.ID = i;
        // These maps belong to no recorder.
        node.map.ServerID = -1;
        node.map.SubID = 0;
        node.map.Name = QStringLiteral("%1 %2").arg(tr("Map")).arg(i + 1);
        node.map.Level = 0;
        node.map.LastChildID = 0;
        node.map.Path = QString::fromLatin1(EmapMapData::kDefaultPicture);
        maps.append(node);
        copyDefaultPicture(emapStore.getEmapPath() + QLatin1Char('/') + node.map.Path);
    }
    EmapTreeItems::addItems(mapTree, maps);
}

// Only readable by others: the copy is a picture, not a program.
void UiEmap::copyDefaultPicture(const QString& path) const {
    // An existing picture is never overwritten, so loadMapImage can call this before each load to
    // fill in just a missing one.
    if (QFileInfo::exists(path)) {
        return;
    }
    // QFile::copy does not create folders, so the target's folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString source =
        QStringLiteral("%1%2").arg(QDir::currentPath(), QStringLiteral("/images/emap/world-map.jpg"));
    if (QFile::copy(source, path)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                        QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    }
}

// Builds the item's path of zero-based rows from the item up to its top-level map: the third child
// of the second top-level map first gives "2", then its parent puts "1" in front, giving "1.2".
// This is a position and not an id, so it changes when a sibling before it is removed. An item
// outside a tree gets -1. The casts only satisfy Qt's signatures; the item is not changed.
QString UiEmap::getMapNumber(const QTreeWidgetItem* item, const QString& tail) const {
    const QTreeWidgetItem* parent = item->parent();
    int row = -1;
    if (parent != nullptr) {
        row = parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    } else if (item->treeWidget() != nullptr) {
        row = item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    }
    const QString part =
        tail.isEmpty() ? QStringLiteral("%1").arg(row) : QStringLiteral("%1.%2").arg(row).arg(tail);
    if (parent != nullptr) {
        return getMapNumber(parent, part);
    }
    qDebug() << "parentString" << part << "lastString" << tail;
    return part;
}

void UiEmap::onMapItemSelectionChanged() {
    // Deleting items can itself change the selection; during clearEmap that must not display a map
    // which is about to go.
    if (clearing || mapTree == nullptr) {
        return;
    }
    QTreeWidgetItem* current = mapTree->currentItem();
    // Compared with the map really shown, so that a selection signal for the same item does not
    // reload it and rebuild its icons.
    if (current != nullptr && current != currentMapItem) {
        showMap(currentMapItem, current);
    }
}

// The previous item gets the working copy back before currentMap is overwritten; in the other
// order the edits to that map would be lost. Without a previous item no icons are removed, so the
// label must already be empty. A null current leaves currentMapItem as it was and returns false.
bool UiEmap::showMap(QTreeWidgetItem* previous, QTreeWidgetItem* current) {
    if (previous != nullptr) {
        previous->setData(0, Qt::UserRole, QVariant::fromValue(currentMap));
        removeServerIcons(QUuid());
    }
    if (current == nullptr) {
        return false;
    }
    // Set before loadMapImage, which takes both the picture's path and the parent's type from
    // these members.
    currentMapItem = current;
    currentMap = EmapMapData::fromVariant(current->data(0, Qt::UserRole));
    currentMapId = currentMap.ID;
    loadMapImage();
    updateResourceTree(&currentMap, current->parent());
    const int width = ui->labelMap->width();
    const int height = ui->labelMap->height();
    for (const EmapItemData& entry : std::as_const(currentMap.Icons)) {
        // Scales canvas units to the label: on a label 1504 wide, X 376 lands at pixel 752.
        // relayoutIcons works the place out again when the label is resized.
        UiEmapIcon* icon = newIcon(entry, QPoint(entry.X * width / static_cast<int>(kCanvasWidth),
                                                 entry.Y * height / static_cast<int>(kCanvasHeight)));
        icon->setDisplayMode(mode);
    }
    return true;
}

UiEmapIcon* UiEmap::newIcon(const EmapItemData& item, const QPoint& at) {
    // The label is the icon's Qt parent: it owns the icon, and iconsOn finds the icon there.
    auto* icon = new UiEmapIcon(ui->labelMap, this);
    icon->setItemData(&item);
    icon->move(at);
    icon->setToolTip(getIconText(item, QString()));
    // A child widget created after its parent was shown stays hidden until it is shown itself.
    icon->show();
    return icon;
}

// Places a sub-map's link near the lower edge, in the middle. Each icon found at that very place
// moves the link 10 to the right: on a label 400 wide it starts at 200, an icon there makes it
// 210, and a later one at 210 makes it 220. With createIcon false the link is only entered in the
// map and no widget appears.
void UiEmap::addMapLinkIcon(EmapItemData* link, EmapMapData* map, bool createIcon) {
    link->X = ui->labelMap->width() / 2;
    link->Y = ui->labelMap->height() - 42;
    for (const EmapItemData& icon : std::as_const(map->Icons)) {
        if (icon.X == link->X && icon.Y == link->Y) {
            link->X += 10;
        }
    }
    map->Icons.append(*link);
    if (createIcon) {
        newIcon(*link, QPoint(link->X, link->Y));
    }
}

// Removes either all icons or, with `all` false, the first one that matches the item; a null item
// then matches nothing. What stood on the map is released by its type before the widget goes: a
// recorder or device is offered again, a map link takes its sub-map along.
void UiEmap::removeIcons(const EmapItemData* item, bool all) {
    for (UiEmapIcon* icon : iconsOn(ui->labelMap)) {
        if (!all && (item == nullptr || !isSameEmapItem(*item, icon->itemData))) {
            continue;
        }
        const EmapItemData data = icon->itemData;
        if (data.Type == EmapItemData::kRecorder) {
            freeRecorder(data.ServerID);
        } else if (EmapItemKinds::isDevice(data.Type)) {
            // Only when a particular item is removed. Under deleteMapItem the item is null,
            // because that method deletes the sub-maps itself.
            releaseResourceItem(&data);
        } else if (isMapLink(data.Type) && item != nullptr) {
            deleteSubMap(data.ID);
        }
        delete icon;
        modified = true;
        if (!all) {
            return;
        }
    }
}

// The same index addresses the recorder's entry in dvrList and its top-level row in the resource
// tree, so both must keep the same order. Each is checked against its own length. An empty
// ParentMap means that the recorder stands on no map.
void UiEmap::freeRecorder(int recorderIndex) {
    if (recorderIndex >= 0 && recorderIndex < dvrList.size()) {
        dvrList[recorderIndex].ParentMap.clear();
    }
    if (resourceTree != nullptr && recorderIndex >= 0 && recorderIndex < resourceTree->topLevelItemCount()) {
        setResourceItemAvailable(resourceTree->topLevelItem(recorderIndex), true, QString());
    }
}

// The displayed map's sub-map of that id, with its subtree.
void UiEmap::deleteSubMap(int mapId) {
    // The loop ends with the deletion, since the child count and the rows after it no longer hold.
    // The resource tree is updated afterwards because recorders of the deleted map may have become
    // free.
    for (int i = 0; currentMapItem != nullptr && i < currentMapItem->childCount(); ++i) {
        QTreeWidgetItem* child = currentMapItem->child(i);
        if (EmapMapData::fromVariant(child->data(0, Qt::UserRole)).ID == mapId) {
            deleteMapKeepingNumbers(child, false);
            updateResourceTree(&currentMap, currentMapItem->parent());
            return;
        }
    }
}

// Deletes a map from the leaves up, so that each sub-map can still free its recorders and take its
// link out of a living parent. `displayed` says that the icons on the label belong to this map and
// have to go first.
void UiEmap::deleteMapItem(QTreeWidgetItem* item, bool displayed) {
    if (item == nullptr) {
        return;
    }
    const EmapMapData map = EmapMapData::fromVariant(item->data(0, Qt::UserRole));
    if (displayed) {
        removeIcons(nullptr, true);
    }
    qDebug() << "bre item"
             << "count" << item->childCount() << map.Name << "serverid" << map.ServerID;
    // Always the first child: each call deletes it and the next one moves up, until none is left.
    while (item->childCount() > 0) {
        deleteMapItem(item->child(0), false);
    }
    QTreeWidgetItem* parent = item->parent();
    if (parent != nullptr) {
        takeOutOfParentMap(map, parent);
    }
    // Both pointers are cleared before the item is deleted. Otherwise the next showMap would write
    // the working copy into freed memory.
    if (item == resourceRefreshParent) {
        resourceRefreshParent = nullptr;
    }
    if (item == currentMapItem) {
        currentMapItem = nullptr;
    }
    // The destructor also takes the item out of its tree.
    delete item;
}

// Frees the recorders that stood on the map, forgets the recorder set it was the root of and removes its
// link from the parent map (and from the working copy when the parent is displayed).
void UiEmap::takeOutOfParentMap(const EmapMapData& map, QTreeWidgetItem* parent) {
    EmapMapData parentMap = EmapMapData::fromVariant(parent->data(0, Qt::UserRole));
    for (const EmapItemData& icon : map.Icons) {
        if (icon.Type == EmapItemData::kRecorder && icon.ServerID >= 0 && icon.ServerID < dvrList.size()) {
            dvrList[icon.ServerID].ParentMap.clear();
        }
    }
    // Only a recorder map directly below a local map is the root of a recorder's set; one nested
    // in another recorder map leaves the list alone. The entry is emptied and not removed, because
    // the list is indexed by ServerID and later recorders would otherwise move down.
    if (map.Type == EmapItemData::kRecorderMap && parentMap.Type == EmapItemData::kLocalMap &&
        map.ServerID >= 0 && map.ServerID < serverMapIdList.size()) {
        qDebug() << "del treeitem" << map.Name << "serverid" << map.ServerID;
        qDebug() << "serverMapIDList" << serverMapIdList[map.ServerID];
        serverMapIdList[map.ServerID].clear();
    }
    const int index = indexOfSameEmapItem(parentMap.Icons, map);
    if (index >= 0) {
        parentMap.Icons.removeAt(index);
    }
    // parentMap is a copy of the item's data, so the shortened list has to be set back.
    parent->setData(0, Qt::UserRole, QVariant::fromValue(parentMap));
    if (parent == currentMapItem) {
        // The displayed parent has a second copy in currentMap. Left as it is, the link would
        // return to the item when the working copy is written back.
        const int shown = indexOfSameEmapItem(currentMap.Icons, map);
        if (shown >= 0) {
            currentMap.Icons.removeAt(shown);
        }
    }
}

// A null id removes the icons of all recorders. Only the widgets go: the maps' entries and the
// recorders' places stay, unlike with removeIcons.
void UiEmap::removeServerIcons(const QUuid& recorder) {
    for (UiEmapIcon* icon : iconsOn(ui->labelMap)) {
        if (recorder.isNull() || icon->itemData.ServerUID == recorder) {
            qDebug() << "del" << icon->itemData.Name;
            delete icon;
        }
    }
}

QString UiEmap::getIconText(EmapItemData item, const QString& suffix) const {
    // A map link is named by the displayed map's child with that id, so it has the text now shown
    // in the tree; with no such child the text is empty.
    if (isMapLink(item.Type)) {
        for (int i = 0; currentMapItem != nullptr && i < currentMapItem->childCount(); ++i) {
            const QTreeWidgetItem* child = currentMapItem->child(i);
            if (EmapMapData::fromVariant(child->data(0, Qt::UserRole)).ID == item.ID) {
                return child->text(0);
            }
        }
        return QString();
    }
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    // Held over the whole recursion of cameraTreeText, which reads the model several times and
    // does not lock by itself.
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const QString text = cameraTreeText(
        view != nullptr ? qobject_cast<const UiPreviewCameraTreeModel*>(view->model()) : nullptr, item,
        suffix);
    holder->unlockCameraTree();
    return text;
}

void UiEmap::loadMapImage() {
    // A top-level map has no parent and is treated like one below a local map.
    const QTreeWidgetItem* parent = currentMapItem != nullptr ? currentMapItem->parent() : nullptr;
    const int parentType = parent != nullptr ? EmapMapData::fromVariant(parent->data(0, Qt::UserRole)).Type
                                             : static_cast<int>(EmapItemData::kLocalMap);
    const QString path =
        currentMapItem != nullptr ? emapStore.getMapImagePath(currentMap, parentType) : QString();
    if (path.isEmpty()) {
        return;
    }
    copyDefaultPicture(path);
    QImage image;
    // A picture that cannot be read leaves the previous one in place. The width is checked because
    // it is the divisor of the ratio.
    if (image.load(path) && image.width() > 0) {
        mapImage = image;
        imageRatio = static_cast<float>(image.height()) / static_cast<float>(image.width());
        // Asks for a repaint; the paint event then brings the new picture through eventFilter to
        // paintMapArea.
        ui->widgetSmall->update();
    }
}

// Turns canvas units into label pixels, the reverse of canvasPosition. Once paintMapArea has
// fitted the label to the picture, the margins computed here are close to 0; they count while the
// two differ in shape.
void UiEmap::relayoutIcons() {
    const int labelWidth = ui->labelMap->width();
    const int labelHeight = ui->labelMap->height();
    if (labelWidth <= 0 || labelHeight <= 0 || mapImage.isNull()) {
        return;
    }
    const double ratio = static_cast<double>(mapImage.height()) / mapImage.width();
    for (UiEmapIcon* icon : iconsOn(ui->labelMap)) {
        const int canvasX = icon->itemData.X;
        const int canvasY = icon->itemData.Y;
        int x = static_cast<int>(std::ceil(canvasX * labelWidth / kCanvasWidth));
        int y = static_cast<int>(std::ceil(canvasY * labelHeight / kCanvasHeight));
        // The picture is flatter than the label, so it fills the width and has margins above and
        // below. On an 800 x 600 label a picture with ratio 0.5625 is 450 high with margins of 75:
        // canvas (376, 281) lands at (400, 299). A negative Y is a pixel distance from the
        // picture's edge, so -10 gives 65.
        if (ratio < static_cast<double>(labelHeight) / labelWidth) {
            const int imageHeight = static_cast<int>(ratio * labelWidth);
            y = canvasY < 0 ? canvasY + (labelHeight - imageHeight) / 2
                            : static_cast<int>(std::floor((labelHeight - imageHeight) / 2 +
                                                          canvasY * imageHeight / kCanvasHeight));
            if (canvasX < 0 && ratio > 1) {
                x = canvasX;
            }
        } else {
            // The same with the axes exchanged: the picture fills the height and the margins are
            // left and right. Equal shapes also come here, with a margin of 0.
            const int imageWidth = static_cast<int>(labelHeight / ratio);
            x = canvasX < 0 ? canvasX + (labelWidth - imageWidth) / 2
                            : static_cast<int>(std::floor((labelWidth - imageWidth) / 2 +
                                                          canvasX * imageWidth / kCanvasWidth));
            if (canvasY < 0 && ratio < 1) {
                y = canvasY;
            }
        }
        const int shift = mode == kCompactView ? kCompactIconShift : 0;
        icon->move(x - shift, y - shift);
        icon->setChecked(false);
        icon->setDisplayMode(mode);
    }
}

// Only arranges the widgets. The icons' places and sizes depend on the mode too, so callers that
// switch it for icons already shown call relayoutIcons afterwards. The wide and edit views also
// show the frame; the compact view leaves its visibility alone.
void UiEmap::setFrameMode(int newMode) {
    if (mode == kCompactView && newMode != kCompactView) {
        loadMapImage();
    }
    mode = newMode;
    if (mode == kCompactView) {
        arrangeCompact();
    } else {
        arrangeWideOrEdit(mode);
        show();
    }
}

void UiEmap::arrangeWideOrEdit(int newMode) {
    const bool editing = newMode == kEditMode;
    // The map area may stand in either layout, depending on the mode before. It is taken out of
    // both and then put first beside the panel, with the stretch that gives it the remaining
    // width.
    ui->vLayoutBase->removeWidget(ui->widgetSmall);
    ui->horizontalLayoutEmap->removeWidget(ui->widgetSmall);
    ui->horizontalLayoutEmap->insertWidget(0, ui->widgetSmall, 1);
    if (editing) {
        // In edit mode the resource tree, as the source of devices, takes its place below the map
        // tree.
        placeInOrder(ui->vLayoutBase, {mapTree, ui->widgetControl, ui->lineWidget, resourceTree});
    } else {
        placeInOrder(ui->vLayoutBase, {mapTree, ui->widgetControl, ui->widget_Edit});
    }
    resourceTree->setVisible(editing);
    ui->lineWidget->setVisible(editing);
    ui->widgetControl->setVisible(editing);
    ui->btnOK->setVisible(editing);
    ui->btnCancel->setVisible(editing);
    ui->btnEdit->setVisible(!editing);
    ui->widgetBase->setMaximumWidth(kEditPanelWidth);
    ui->horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    ui->vLayoutBase->setContentsMargins(10, 10, 10, 10);
    ui->horizontalLayoutEmap->setContentsMargins(15, 15, 15, 15);
}

void UiEmap::arrangeCompact() {
    ui->horizontalLayoutEmap->removeWidget(ui->widgetSmall);
    // Here the map area stands in the panel itself, above the map tree, instead of beside it.
    placeInOrder(ui->vLayoutBase, {ui->widgetSmall, mapTree, ui->widget_Edit});
    ui->lineWidget->hide();
    ui->widgetControl->hide();
    resourceTree->hide();
    ui->btnOK->hide();
    ui->btnCancel->hide();
    ui->btnEdit->show();
    // The other views limit the panel to 198; since it now holds the map as well, it may be as
    // wide as the frame.
    ui->widgetBase->setMaximumWidth(width());
    ui->horizontalLayout_3->setContentsMargins(0, 0, 3, 0);
    ui->horizontalLayoutEmap->setContentsMargins(3, 10, 3, 10);
    ui->vLayoutBase->setContentsMargins(3, 10, 3, 10);
}

void UiEmap::on_btnEdit_clicked() {
    if (transferWaits()) {
        return;
    }
    if (!isAuthorized(RightEMap)) {
        showMessageBox(tr("Warning"), tr("Sorry !!! You are not authorized to perform this function !!"),
                       MessageBoxWarning, this);
        return;
    }
    // Sent while the mode is still compact. Edit mode is set after it, so a setWindowStyleChanged
    // called directly in answer cannot leave the frame in the wide view.
    if (mode == kCompactView) {
        emit sendSwitchEmapMode(2);
    }
    setFrameMode(kEditMode);
    relayoutIcons();
}

void UiEmap::on_btnOK_clicked() {
    if (transferWaits()) {
        return;
    }
    // nodesOf reads the items, so the displayed map's changes have to be in its item before the
    // tree is collected.
    if (currentMapItem != nullptr) {
        currentMapItem->setData(0, Qt::UserRole, QVariant::fromValue(currentMap));
    }
    const QList<EmapMapNode> maps = EmapTreeItems::nodesOf(mapTree);
    if (!emapStore.saveEmapSetting(&maps, &dvrList, &serverMapIdList)) {
        // The edit stays open with the pictures it replaced, so that Cancel can still go back to the store.
        showMessageBox(tr("Warning"),
                       tr("The e-map could not be saved in %1. The stored e-map is left as it was; press OK to "
                          "save the changes again, or Cancel to go back to the stored e-map.")
                           .arg(QDir::toNativeSeparators(emapStore.getEmapPath())),
                       MessageBoxWarning, this);
        return;
    }
    setFrameMode(kWideView);
    relayoutIcons();
    // Only after a successful save: from here on the replaced pictures are not needed, and
    // deleting them also resets `modified`.
    resolveOldFiles(emapStore.getEmapPath(), false);
    alarmMapMask = 0;
}

void UiEmap::on_btnCancel_clicked() {
    if (transferWaits()) {
        return;
    }
    if (modified) {
        // The old pictures are back before the trees are rebuilt, so the maps load with the
        // pictures that belong to the store. Without changes only the view is switched.
        resolveOldFiles(emapStore.getEmapPath(), true);
        // Off just for the rebuild and on again right after it, so that the next OK has its usual
        // setting.
        emapStore.uploadOnSave = false;
        clearEmap();
        initEmap();
        emapStore.uploadOnSave = true;
    }
    setFrameMode(kWideView);
    relayoutIcons();
}

// Goes through the folder and its subfolders. With restore "a.jpg.old" becomes "a.jpg" again,
// otherwise it is deleted. The list of entries is complete before the first file is touched.
void UiEmap::resolveOldFiles(const QString& folder, bool restore) {
    const QDir dir(folder);
    if (dir.exists()) {
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) {
            // A linked folder is not entered, which keeps the walk inside the store's folder and
            // out of loops.
            if (entry.isDir() && !entry.isSymLink()) {
                resolveOldFiles(entry.filePath(), restore);
            } else if (entry.fileName().endsWith(kOldSuffix, Qt::CaseSensitive)) {
                const QString path = entry.filePath();
                if (restore) {
                    // One rename replaces the picture, so it is never missing in between.
                    std::error_code error;
                    // With the error argument a failed rename does not throw; that file keeps its
                    // ".old" name and the walk goes on.
                    std::filesystem::rename(path.toStdString(), path.chopped(kOldSuffix.size()).toStdString(),
                                            error);
                } else {
                    QFile::remove(path);
                }
            }
        }
    }
    // Reached without a folder too: after either decision no edit is pending.
    modified = false;
}

// Drops the trees and icons without writing the working copy back, so unsaved edits are gone.
// dvrList and serverMapIdList are left for buildMapTree to clear.
void UiEmap::clearEmap() {
    clearing = true;
    removeServerIcons(QUuid());
    currentMapItem = nullptr;
    // Goes over the addresses of the two members so that each can be set to null after its tree is
    // deleted; onMapItemSelectionChanged tests for that null.
    for (UiEmapTreeWidget** tree : {&mapTree, &resourceTree}) {
        if (*tree == nullptr) {
            continue;
        }
        while ((*tree)->topLevelItemCount() > 0) {
            // takeTopLevelItem hands the item over to the caller, so it has to be deleted here,
            // and its children go with it.
            delete (*tree)->takeTopLevelItem(0);
        }
        delete *tree;
        *tree = nullptr;
    }
    clearing = false;
}

void UiEmap::setWindowStyleChanged(int floating) {
    setFrameMode(floating != 0 ? kWideView : kCompactView);
}

void UiEmap::timerEvent(QTimerEvent* /*event*/) {
    // A reload would discard the open edit, and the cycling of alarm maps would take the displayed
    // map away from the operator.
    if (mode == kEditMode) {
        return;
    }
    if (emapStore.isEmapSettingUpdated()) {
        clearEmap();
        initEmap();
        // The new trees are not yet in their places in the layout; setting the same mode again
        // arranges them.
        setFrameMode(mode);
        qDebug() << "------updateEmapSetting";
    }
    cycleAlarmMaps();
    flashAlarmIcons();
}

void UiEmap::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}

bool UiEmap::eventFilter(QObject* watched, QEvent* event) {
    // Qt allows painting on a widget only while its paint event is delivered, so the picture is
    // drawn from here. Returning false lets the widget go on with the event.
    if (watched == ui->widgetSmall && event->type() == QEvent::Paint) {
        paintMapArea();
        return false;
    }
    // paintMapArea sets the label's size, so a new window size or picture shape reaches the icons
    // this way.
    if (watched == ui->labelMap && event->type() == QEvent::Resize) {
        relayoutIcons();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::DragEnter:
    case QEvent::Drop:
        // Outside edit mode the answer is true, which stops these events and makes the map
        // read-only. In edit mode filterEditEvent handles the drags and returns false, so the
        // event goes on.
        return mode != kEditMode || filterEditEvent(watched, event);
    default:
        return false;
    }
}

bool UiEmap::filterEditEvent(QObject* watched, QEvent* event) {
    if (watched == ui->labelMap && event->type() == QEvent::DragEnter) {
        acceptDragEnter(static_cast<QDragEnterEvent*>(event));
    } else if (watched == ui->labelMap && event->type() == QEvent::Drop) {
        dropOnMap(static_cast<QDropEvent*>(event));
    }
    return false;
}

void UiEmap::acceptDragEnter(QDragEnterEvent* event) const {
    if (!event->mimeData()->hasFormat(QString::fromLatin1(EmapDragPayload::kMimeType))) {
        event->ignore();
        return;
    }
    // A drag from the map tree copies, while one that starts on the label moves an icon already
    // there. Other sources keep the proposed action.
    if (event->source() == mapTree) {
        event->setDropAction(Qt::CopyAction);
    } else if (event->source() == ui->labelMap) {
        event->setDropAction(Qt::MoveAction);
    }
    event->accept();
}

// A payload that does not read completely (a foreign or short "application/emapdata") is refused.
void UiEmap::dropOnMap(QDropEvent* event) {
    EmapItemData dropped;
    QPoint grab;
    // The sizes and the picture are checked because canvasPosition divides by them, and without a
    // displayed map there is nothing to add to.
    if (currentMapItem == nullptr || ui->labelMap->width() <= 0 || ui->labelMap->height() <= 0 ||
        mapImage.isNull() ||
        !EmapDragPayload::read(event->mimeData()->data(QString::fromLatin1(EmapDragPayload::kMimeType)),
                               &dropped, &grab)) {
        event->ignore();
        return;
    }
    if (dropped.Type == EmapItemData::kRecorder) {
        placeRecorder(dropped);
    }
    // The grab point is subtracted so that the icon's top left corner, and not the mouse position,
    // becomes the icon's place.
    const QPoint at = event->position().toPoint() - grab;
    const QPoint canvas = canvasPosition(at);
    dropped.X = canvas.x();
    dropped.Y = canvas.y();
    // An item that is already on the map only gets its entry replaced, with the new place. A new
    // one is appended, and the resource tree's current item is marked as placed on this map.
    const int index = indexOfSameEmapItem(currentMap.Icons, dropped);
    if (index < 0) {
        currentMap.Icons.append(dropped);
        setResourceItemAvailable(resourceTree->currentItem(), false, QStringLiteral("%1").arg(currentMap.ID));
    } else {
        currentMap.Icons[index] = dropped;
        qDebug() << "--curMapData.itemList.count" << currentMap.Icons.size() << index;
    }
    newIcon(dropped, at);
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    }
    event->accept();
    modified = true;
    qDebug() << "labelMap read:" << dropped.Name << "itemType" << dropped.Type << "itemID" << dropped.ID;
}

// Finds the recorder by its unique id; an unknown one changes nothing.
void UiEmap::placeRecorder(const EmapItemData& recorder) {
    for (EmapDvrData& entry : dvrList) {
        if (entry.ServerUID == recorder.ServerUID) {
            // Assigns only the part that both types share, so the entry's further fields survive.
            // ParentMap then receives the path of the displayed map, such as "0.1".
            static_cast<EmapItemData&>(entry) = recorder;
            entry.ParentMap = getMapNumber(currentMapItem, QString());
            return;
        }
    }
}

// Canvas units inside the picture; a place in the margin beside it keeps its (negative) pixel distance.
QPoint UiEmap::canvasPosition(const QPoint& at) const {
    const int labelWidth = ui->labelMap->width();
    const int labelHeight = ui->labelMap->height();
    const double ratio = static_cast<double>(mapImage.height()) / mapImage.width();
    const int canvasWidth = static_cast<int>(kCanvasWidth);
    const int canvasHeight = static_cast<int>(kCanvasHeight);
    // The picture is flatter than the label. On an 800 x 600 label with ratio 0.5625 the height is
    // 450 and the margin 75: pixel (400, 300) becomes canvas (376, 281), and a Y of 65 becomes
    // -10. Integer division drops fractions, so converting back can differ by a pixel.
    if (static_cast<double>(labelHeight) / labelWidth > ratio) {
        // At least 1, because a very flat picture could round to 0 and is divided by below.
        const int imageHeight = std::max(1, static_cast<int>(ratio * labelWidth));
        const int margin = (labelHeight - imageHeight) / 2;
        return {at.x() * canvasWidth / labelWidth,
                margin < at.y() ? (at.y() - margin) * canvasHeight / imageHeight : at.y() - margin};
    }
    const int imageWidth = std::max(1, static_cast<int>(labelHeight / ratio));
    const int margin = (labelWidth - imageWidth) / 2;
    return {margin < at.x() ? (at.x() - margin) * canvasWidth / imageWidth : at.x() - margin,
            at.y() * canvasHeight / labelHeight};
}

// Fits the picture into the area with its proportions kept and centres it. In an area of 800 x 600
// a picture with ratio 0.5625 is shown 800 x 450, starting at y 75.
void UiEmap::paintMapArea() {
    if (mapImage.isNull() || imageRatio <= 0.0F) {
        return;
    }
    const int areaWidth = ui->widgetSmall->width();
    const int areaHeight = ui->widgetSmall->height();
    if (areaWidth <= 0 || areaHeight <= 0) {
        return;
    }
    const double ratio = imageRatio;
    int x0 = 0;
    int y0 = 0;
    int shownWidth = areaWidth;
    int shownHeight = areaHeight;
    if (static_cast<double>(areaHeight) / areaWidth <
        static_cast<double>(mapImage.height()) / mapImage.width()) {
        shownWidth = static_cast<int>(areaHeight / ratio);
        x0 = std::max(0, static_cast<int>((areaWidth - areaHeight / ratio) * 0.5));
    } else {
        shownHeight = static_cast<int>(areaWidth * ratio);
        y0 = std::max(0, static_cast<int>((areaHeight - areaWidth * ratio) * 0.5));
    }
    // The label covers just the shown picture, so icon places inside it count from the picture's
    // corner. A changed size raises the resize event that calls relayoutIcons.
    ui->labelMap->setGeometry(x0, y0, shownWidth, shownHeight);
    QPainter painter(ui->widgetSmall);
    // The scaled copy has the area's shape; drawing it into the fitted rectangle gives the picture
    // its proportions back.
    painter.drawImage(QRect(x0, y0, shownWidth, shownHeight),
                      mapImage.scaled(areaWidth, areaHeight, Qt::IgnoreAspectRatio));
    if (mode == kCompactView) {
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The name is drawn in black one pixel to each side of (5, 20) and then in white on top, an
    // outline that keeps it readable on light and dark pictures.
    for (const QPoint& at : {QPoint(4, 20), QPoint(5, 19), QPoint(6, 20), QPoint(5, 21)}) {
        painter.drawText(at, currentMap.Name);
    }
    painter.setPen(Qt::white);
    painter.drawText(QPoint(5, 20), currentMap.Name);
}

void UiEmap::onCloseLivePreview() {
    // The destructor deletes through this pointer, so it must not keep the address of a closed
    // window.
    livePreviewWindow = nullptr;
}

// The displayed map's offer is set again over the new entries.
void UiEmap::onReceiveDvrAdded() {
    // While a map item is held the resource tree is not refilled; the flag only records that a
    // recorder was added in the meantime.
    if (mapItemHolds > 0) {
        recorderAddedMeanwhile = true;
        return;
    }
    refillResourceRecorders();
    if (currentMapItem != nullptr) {
        updateResourceTree(&currentMap, currentMapItem->parent());
    }
    setFrameMode(mode);
}

void UiEmap::onIconDoubleClick(EmapItemData item) {
    qDebug() << "onIconDoubleClick" << item.ID << item.Name << item.Type;
    // Only links to sub-maps react. The item comes by value because switching the map deletes the
    // icons on the label, the clicked one among them.
    if ((item.Type != EmapItemData::kRecorderMap && item.Type != EmapItemData::kLocalMap) ||
        currentMapItem == nullptr) {
        return;
    }
    for (int i = 0; i < currentMapItem->childCount(); ++i) {
        QTreeWidgetItem* child = currentMapItem->child(i);
        const EmapMapData map = EmapMapData::fromVariant(child->data(0, Qt::UserRole));
        if (map.ID == item.ID && map.Name == item.Name) {
            // Making a child current can expand its parent and so reach onMapItemExpanded; the
            // flag is off for just this step.
            downloadOnExpand = false;
            mapTree->setCurrentItem(child);
            downloadOnExpand = true;
            // currentMapItem is now the child, so going on would search that map's own children.
            return;
        }
    }
}
