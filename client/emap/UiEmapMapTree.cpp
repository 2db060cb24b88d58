// The e-map frame's map tree: adding, deleting and configuring maps with their limits, fetching a
// recorder's map set below its recorder map, renaming, and what a removed recorder leaves behind.
#include <QAbstractItemView>
#include <QDebug>
#include <QDir>
#include <QPixmap>
#include <QSet>
#include <QTreeWidgetItemIterator>

#include <utility>

#include "emap/EmapItemMatch.h"
#include "emap/EmapTreeItems.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapSettingDialog.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapItemKinds.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "setup/UiBaseDialog.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"

#include "ui_UiEmap.h"

namespace {

// Levels count from 0; a map has at most this many sub-maps made by "Add".
constexpr int kLevelCount = 4;
// Appears only in the warning; the check itself uses kLevelCount. A recorder map needs one level
// below it for its set, so it may stand on levels 0 to 2, which makes three.
constexpr int kRecorderMapLevelCount = 3;
constexpr int kSubMapCount = 8;
constexpr int kPictureSize = 20;

// Returns a copy: a change reaches the tree only when storeMap writes it back.
EmapMapData mapOf(const QTreeWidgetItem* item) {
    return EmapMapData::fromVariant(item->data(0, Qt::UserRole));
}

void storeMap(QTreeWidgetItem* item, const EmapMapData& map) {
    item->setData(0, Qt::UserRole, QVariant::fromValue(map));
}

void setKindPicture(QTreeWidgetItem* item, int type) {
    const QPixmap strip(EmapItemKinds::treePicturePath(
        type == EmapItemData::kRecorderMap ? EmapItemData::kRecorderMap : EmapItemData::kLocalMap));
    // The picture file is a strip, of which the item shows the leftmost square.
    item->setIcon(0, QIcon(strip.copy(0, 0, kPictureSize, kPictureSize)));
}

int indexOfRecorder(const QList<EmapItemData>& icons, const QUuid& recorder) {
    for (int i = 0; i < icons.size(); ++i) {
        if (icons[i].ServerUID == recorder) {
            return i;
        }
    }
    return -1;
}

// The entry takes the map's item fields but stays where it stands.
void updateLink(EmapItemData* link, const EmapMapData& map) {
    const int x = link->X;
    const int y = link->Y;
    *link = static_cast<const EmapItemData&>(map);
    link->X = x;
    link->Y = y;
}

// An item counts as within itself; a null item is within nothing.
bool isWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
    for (; item != nullptr; item = item->parent()) {
        if (item == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

void UiEmap::warn(const QString& text) {
    showMessageBox(tr("Warning"), text, MessageBoxWarning, this);
}

// Asked before `serverMapIdList` is indexed with a map's ServerID, which is -1 for a local map.
bool UiEmap::isRecorderIndex(int index) const {
    return index >= 0 && index < dvrList.size() && index < serverMapIdList.size();
}

UiEmap::MapItemHold::MapItemHold(UiEmap* frame) : frame_(frame) {
    ++frame_->mapItemHolds;
}

// Removals first: they find their recorders in the lists as they were before the addition.
UiEmap::MapItemHold::~MapItemHold() {
    // Holds may nest; only the last one to end goes on. The count is 0 by then, so the slots
    // called below do their work instead of queueing the recorder again.
    if (--frame_->mapItemHolds > 0) {
        return;
    }
    // The list is emptied before the first call, so recorders queued while these calls run go into
    // a fresh list.
    for (const QUuid& dvr : std::exchange(frame_->recordersRemovedMeanwhile, {})) {
        frame_->onReceiveDvrDeleted(dvr);
    }
    if (std::exchange(frame_->recorderAddedMeanwhile, false)) {
        frame_->onReceiveDvrAdded();
    }
}

void UiEmap::on_btnAdd_clicked() {
    // transferWaits must be asked before the hold is taken, since the hold itself makes it true.
    if (currentMapItem == nullptr || transferWaits()) {
        return;
    }
    const MapItemHold hold(this);
    // A displayed map on level 3 is refused: 3 + 1 reaches the limit of 4.
    if (currentMap.Level + 1 >= kLevelCount) {
        warn(tr("You could't add new map above %1 level!").arg(kLevelCount));
        return;
    }
    if (currentMapItem->childCount() >= kSubMapCount) {
        warn(tr("You could't add new map above %1 !").arg(kSubMapCount));
        return;
    }
    EmapMapData map;
    map.Type = EmapItemData::kLocalMap;
    // The ID counts from 0 and the proposed name from 1: below "Map" with LastChildID 2, the new
    // map gets ID 2 and the name "Map.3".
    map.ID = currentMap.LastChildID;
    map.ServerID = -1;
    map.SubID = 0;
    map.Name = QStringLiteral("%1.%2").arg(currentMap.Name).arg(currentMap.LastChildID + 1);
    map.Level = currentMap.Level + 1;
    map.LastChildID = 0;
    map.Path = QString::fromLatin1(EmapMapData::kDefaultPicture);
    // The item joins the tree before the dialog opens, so every way out below that gives up the
    // new map has to delete it.
    auto* item = new QTreeWidgetItem(currentMapItem);
    item->setText(0, map.Name);
    item->setToolTip(0, map.Name);
    storeMap(item, map);
    // Also after a cancel or a failed fetch: the dialog may have replaced a picture, kept as ".old".
    modified = true;
    if (!openSettingDialog(&map, true)) {
        delete item;
        return;
    }
    if (map.Type == EmapItemData::kRecorderMap) {
        // importServerMaps reads the recorder from the item's stored record, not from `map`, so
        // the dialog's result has to be stored first.
        storeMap(item, map);
        // No icons are created because the label shows the parent map, not the new one.
        if (!importServerMaps(item, &map, false)) {
            delete item;
            return;
        }
        if (isRecorderIndex(map.ServerID)) {
            serverMapIdList[map.ServerID] = getMapNumber(item, QString());
        }
    }
    // Counted only after everything has succeeded, so a cancelled dialog or a failed fetch uses up
    // no ID.
    currentMap.LastChildID += 1;
    item->setText(0, map.Name);
    item->setToolTip(0, map.Name);
    setKindPicture(item, map.Type);
    // Stored a second time because the import has added links and raised LastChildID in `map`.
    storeMap(item, map);
    currentMapItem->setExpanded(true);
    addMapLinkIcon(&map, &currentMap, true);
}

bool UiEmap::openSettingDialog(EmapMapData* map, bool parentIsLocal) {
    auto* panel = new UiBaseWidget(this, QStringLiteral(" %1").arg(tr("Emap Setting")), 0, false, 0);
    auto* dialog = new UiEmapSettingDialog(panel, map, &serverMapIdList, parentIsLocal);
    panel->setContentWidget(dialog);
    bool accepted = false;
    {
        UiBaseDialog host(panel);
        // The host runs the modal loop, but the operator's answer comes from the dialog inside it.
        // These connections pass it on and end exec.
        connect(dialog, &QDialog::accepted, &host, &QDialog::accept);
        connect(dialog, &QDialog::rejected, &host, &QDialog::reject);
        accepted = host.exec() == QDialog::Accepted;
        host.close();
        // The panel sits in the host's layout; deleting it takes it out before the host goes.
        delete panel;
    }
    return accepted;
}

// The new links and the raised LastChildID go into `map` only; the caller must store it in the
// item afterwards. The level is checked before the download, so a refused map costs no transfer.
bool UiEmap::importServerMaps(QTreeWidgetItem* item, EmapMapData* map, bool createIcons) {
    if (map->Level + 1 >= kLevelCount) {
        warn(tr("You could't add new DVR map above %1 level!").arg(kRecorderMapLevelCount));
        return false;
    }
    if (!emapStore.downloadEmap(map->ServerUID)) {
        // Recorders are counted from 1 for the operator: ServerID 0 reads "DVR1".
        warn(tr("You could't add new DVR map from DVR%1!").arg(map->ServerID + 1));
        return false;
    }
    readRecorderMaps(item);
    for (int i = 0; i < item->childCount(); ++i) {
        EmapMapData child = mapOf(item->child(i));
        addMapLinkIcon(&child, map, createIcons);
        map->LastChildID += 1;
    }
    if (resourceTree != nullptr && map->ServerID >= 0 && map->ServerID < resourceTree->topLevelItemCount()) {
        EmapTreeItems::refreshResourceTree(emapStore, resourceTree->topLevelItem(map->ServerID));
    }
    expandQuietly(item);
    return true;
}

// Adds the stored maps to whatever is already below `item`, so a caller that fetches a set again
// has to drop the old children first.
void UiEmap::readRecorderMaps(QTreeWidgetItem* item) {
    EmapMapNode root{mapOf(item), {}};
    emapStore.readDvrMapSetting(&root, true);
    EmapTreeItems::addItems(item, root.children);
    showDamagedStores();
}

// With the flag left on, the expansion would reach onMapItemExpanded, which would fetch the set
// again and replace the children just built.
void UiEmap::expandQuietly(QTreeWidgetItem* item) {
    downloadOnExpand = false;
    item->setExpanded(true);
    downloadOnExpand = true;
}

void UiEmap::onMapItemExpanded(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    const EmapMapData map = mapOf(item);
    if (map.Type != EmapItemData::kRecorderMap) {
        return;
    }
    const MapItemHold hold(this);
    // When the download fails, the children from before stay in place, and the recorder's resource
    // entries are still refreshed below.
    if (downloadOnExpand && emapStore.downloadEmap(map.ServerUID)) {
        dropRecorderMaps(item);
        readRecorderMaps(item);
    }
    refreshRecorderResources(map.ServerUID);
    qDebug() << "onMapItemExpanded" << map.Name;
}

// The displayed map, when it lies anywhere below, is forgotten and the recorder map shown instead.
void UiEmap::dropRecorderMaps(QTreeWidgetItem* item) {
    if (currentMapItem != nullptr && currentMapItem != item && isWithin(currentMapItem, item)) {
        // Forgotten before the selection moves, so that the working copy is not written back into
        // an item that is about to be deleted.
        currentMapItem = nullptr;
        removeServerIcons(QUuid());
        mapTree->setCurrentItem(item);
    }
    // It may point at one of the items deleted next, and a later item could get the same address.
    resourceRefreshParent = nullptr;
    qDeleteAll(item->takeChildren());
}

// Map numbers are rows: the maps the recorder entries name are found before a deletion and numbered again
// after it, so that the maps after a deleted one are still found. A map that went with the deletion is not
// looked at again.
void UiEmap::deleteMapKeepingNumbers(QTreeWidgetItem* item, bool displayed) {
    QList<QTreeWidgetItem*> standing;
    QList<QTreeWidgetItem*> recorderMaps;
    for (int i = 0; i < dvrList.size(); ++i) {
        // Kept as item pointers because the deletion moves rows: when "0.1" goes, the map at "0.2"
        // becomes "0.1" but is still the same item.
        standing << mapTree->itemFromMapNumber(dvrList[i].ParentMap);
        recorderMaps << (i < serverMapIdList.size() ? mapTree->itemFromMapNumber(serverMapIdList[i])
                                                    : nullptr);
    }
    deleteMapItem(item, displayed);
    // Items that went with the deletion are recognised by address alone; their pointers are looked
    // up in this set and not followed.
    QSet<const QTreeWidgetItem*> live;
    for (QTreeWidgetItemIterator it(mapTree); *it != nullptr; ++it) {
        live.insert(*it);
    }
    for (int i = 0; i < standing.size() && i < dvrList.size(); ++i) {
        // An entry that is empty after the deletion stands on no map and must stay empty, even if
        // its former map is still in the tree.
        if (!dvrList[i].ParentMap.isEmpty() && live.contains(standing[i])) {
            dvrList[i].ParentMap = getMapNumber(standing[i], QString());
        }
        if (i < serverMapIdList.size() && !serverMapIdList[i].isEmpty() && live.contains(recorderMaps[i])) {
            serverMapIdList[i] = getMapNumber(recorderMaps[i], QString());
        }
    }
}

void UiEmap::on_btnDel_clicked() {
    QTreeWidgetItem* item = mapTree->currentItem();
    if (item == nullptr || transferWaits()) {
        return;
    }
    if (item->parent() == nullptr) {
        warn(tr("You could't delete top most map, please select another!"));
        return;
    }
    deleteMapKeepingNumbers(item, true);
    QTreeWidgetItem* current = mapTree->currentItem();
    // Deleting the current item makes the tree choose another. If that one is not displayed yet it
    // is shown with no previous item, since there is nothing left to write the working copy into.
    if (current != nullptr && current != currentMapItem) {
        showMap(nullptr, current);
    }
    modified = true;
}

void UiEmap::on_btnSetting_clicked() {
    QTreeWidgetItem* item = currentMapItem;
    // The dialog works on the displayed map's working copy, so the selected item has to be the
    // displayed one.
    if (item == nullptr || mapTree->currentItem() != item || transferWaits()) {
        return;
    }
    const MapItemHold hold(this);
    // Serves twice in changeMapKind: to restore the map after a failed fetch, and to find its link
    // in the parent map, which still carries the earlier data.
    const EmapMapData undo = currentMap;
    QTreeWidgetItem* parent = item->parent();
    const bool parentIsLocal = parent != nullptr && mapOf(parent).Type == EmapItemData::kLocalMap;
    if (!openSettingDialog(&currentMap, parentIsLocal)) {
        return;
    }
    // The dialog may have replaced the picture: "Cancel" restores it.
    modified = true;
    // On failure changeMapKind has already put the earlier record back into the item, so nothing
    // more is stored here.
    if (currentMap.Type != undo.Type && !changeMapKind(item, undo)) {
        return;
    }
    storeMap(item, currentMap);
    item->setText(0, currentMap.Name);
    item->setToolTip(0, currentMap.Name);
    updateResourceTree(&currentMap, parent);
    loadMapImage();
}

// False when the recorder's set could not be fetched: the map has its earlier data again.
bool UiEmap::changeMapKind(QTreeWidgetItem* item, const EmapMapData& undo) {
    // The old content goes for either direction of the change, before an import adds the
    // recorder's maps to the same item.
    clearMapContent(item, &currentMap);
    if (currentMap.Type == EmapItemData::kLocalMap) {
        // The recorder's entry has to be cleared while ServerID still names it, before the next
        // lines set it to -1.
        if (isRecorderIndex(currentMap.ServerID)) {
            serverMapIdList[currentMap.ServerID].clear();
        }
        currentMap.ServerID = -1;
        currentMap.ServerUID = QUuid();
        setKindPicture(item, EmapItemData::kLocalMap);
    } else {
        storeMap(item, currentMap);
        if (!importServerMaps(item, &currentMap, true)) {
            currentMap = undo;
            storeMap(item, currentMap);
            return false;
        }
        setKindPicture(item, EmapItemData::kRecorderMap);
        if (isRecorderIndex(currentMap.ServerID)) {
            serverMapIdList[currentMap.ServerID] = getMapNumber(currentMapItem, QString());
        }
        expandQuietly(item);
    }
    if (QTreeWidgetItem* parent = item->parent(); parent != nullptr) {
        EmapMapData parentMap = mapOf(parent);
        const int index = indexOfSameEmapItem(parentMap.Icons, undo);
        if (index >= 0) {
            updateLink(&parentMap.Icons[index], currentMap);
        }
        storeMap(parent, parentMap);
    }
    return true;
}

// `map` is expected to be the displayed map, as the icons removed at the end are those on the
// label.
void UiEmap::clearMapContent(QTreeWidgetItem* item, EmapMapData* map) {
    map->Icons.clear();
    map->LastChildID = 0;
    // Each deletion moves the remaining rows up, so the first child is taken until none is left.
    // Going through deleteMapKeepingNumbers keeps the numbers of recorder maps elsewhere in the
    // tree right.
    while (item->childCount() > 0) {
        deleteMapKeepingNumbers(item->child(0), false);
    }
    removeIcons(nullptr, true);
}

// Takes the new text into the working copy and into the link in the parent map. The parent is not
// the displayed map, so its record is changed directly in its item.
void UiEmap::onMapItemEdited() {
    if (currentMapItem == nullptr) {
        return;
    }
    currentMap.Name = currentMapItem->text(0);
    currentMapItem->setToolTip(0, currentMap.Name);
    QTreeWidgetItem* parent = currentMapItem->parent();
    if (parent == nullptr) {
        return;
    }
    EmapMapData parentMap = mapOf(parent);
    const int index = indexOfSameEmapItem(parentMap.Icons, currentMap);
    if (index >= 0) {
        updateLink(&parentMap.Icons[index], currentMap);
    }
    storeMap(parent, parentMap);
}

void UiEmap::onReceiveDvrDeleted(QUuid dvr) {
    // A handler further up the stack still uses map items that this removal could delete; the last
    // MapItemHold calls the slot again.
    if (mapItemHolds > 0) {
        recordersRemovedMeanwhile << dvr;
        return;
    }
    int removed = -1;
    for (int i = 0; i < dvrList.size() && removed < 0; ++i) {
        if (dvrList[i].ServerUID == dvr) {
            removed = i;
        }
    }
    if (removed >= 0) {
        forgetRecorder(removed, dvr);
    }
    renumberRecorders();
    // Off for this one save only, and on again before the message box below, which handles events.
    emapStore.uploadOnSave = false;
    const QList<EmapMapNode> maps = EmapTreeItems::nodesOf(mapTree);
    const bool saved = emapStore.saveEmapSetting(&maps, &dvrList, &serverMapIdList);
    emapStore.uploadOnSave = true;
    if (!saved) {
        showMessageBox(tr("Warning"),
                       tr("The e-map could not be saved in %1 after a recorder was removed: the stored e-map "
                          "still holds that recorder until the e-map is saved again.")
                           .arg(QDir::toNativeSeparators(emapStore.getEmapPath())),
                       MessageBoxWarning, this);
    }
    // Resource entries stand at their recorder's index, so after a removal they are built anew
    // instead of being patched.
    refillResourceRecorders();
    if (currentMapItem != nullptr) {
        updateResourceTree(&currentMap, currentMapItem->parent());
    }
    setFrameMode(mode);
}

// Its icon leaves the map it stood on, its recorder map goes with its subtree, its entries leave the lists
// and its folder goes, the folders of the recorders after it following their new positions.
void UiEmap::forgetRecorder(int index, const QUuid& dvr) {
    // Taken before the lists shrink, because the folders still follow the old numbering.
    const int count = static_cast<int>(dvrList.size());
    if (QTreeWidgetItem* standing = mapTree->itemFromMapNumber(dvrList[index].ParentMap);
        standing != nullptr) {
        EmapMapData map = mapOf(standing);
        const int icon = indexOfRecorder(map.Icons, dvr);
        if (icon >= 0) {
            map.Icons.removeAt(icon);
        }
        // The displayed map exists twice, in its item and as the working copy. Both must lose the
        // icon, or the next write-back would return it to the tree.
        if (standing == currentMapItem) {
            const int shown = indexOfRecorder(currentMap.Icons, dvr);
            if (shown >= 0) {
                currentMap.Icons.removeAt(shown);
            }
            removeServerIcons(dvr);
        }
        storeMap(standing, map);
    }
    if (index < serverMapIdList.size()) {
        // Must come before the entries leave the lists: the deletion renumbers the remaining maps
        // by recorder index and needs both lists still lined up.
        deleteRecorderMap(mapTree->itemFromMapNumber(serverMapIdList[index]));
    }
    // All three lists lose the same position, which keeps a recorder's index valid across them.
    dvrList.removeAt(index);
    if (index < serverMapIdList.size()) {
        serverMapIdList.removeAt(index);
    }
    if (index < alarmFlags.size()) {
        alarmFlags.removeAt(index);
    }
    shiftRecorderFolders(index, count);
}

// The displayed map, when it goes too, gives way to the recorder map's parent.
void UiEmap::deleteRecorderMap(QTreeWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    // Found out before the deletion, while the chain of parents can still be walked.
    const bool shown = currentMapItem != nullptr && isWithin(currentMapItem, item);
    if (shown) {
        currentMapItem = nullptr;
        removeServerIcons(QUuid());
    }
    deleteMapKeepingNumbers(item, false);
    if (shown && parent != nullptr) {
        mapTree->setCurrentItem(parent);
        // The selection change may have displayed the parent already; if not, it is shown without
        // a previous item, which no longer exists.
        if (currentMapItem != parent) {
            showMap(nullptr, parent);
        }
    }
}

// `count` is the number of recorders before the removal. For index 1 of 4, emapServer1 is deleted,
// then 2 becomes 1 and 3 becomes 2. Going upwards matters: QDir::rename fails on an existing
// target, and each step frees the name the next one needs.
void UiEmap::shiftRecorderFolders(int index, int count) {
    const QString folder = emapStore.getEmapPath();
    const auto dvrFolder = [&folder](int n) { return QStringLiteral("%1/emapServer%2").arg(folder).arg(n); };
    QDir(dvrFolder(index)).removeRecursively();
    for (int n = index + 1; n < count; ++n) {
        if (QDir(dvrFolder(n)).exists() && !QDir().rename(dvrFolder(n), dvrFolder(n - 1))) {
            qWarning() << "e-map folder not renumbered" << dvrFolder(n);
        }
    }
}

void UiEmap::renumberRecorders() {
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    // The lock covers only the reading of names from the tree model; the maps are updated after it
    // is released.
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const auto* model =
        view != nullptr ? qobject_cast<const UiPreviewCameraTreeModel*>(view->model()) : nullptr;
    for (int i = 0; i < dvrList.size(); ++i) {
        // A recorder's ServerID is its position in `dvrList`, so the recorders after a removed one
        // move down by one. Without a camera tree model the names stay as they are.
        dvrList[i].ServerID = i;
        if (model != nullptr) {
            dvrList[i].Name = model->getItemText(i, dvrList[i].ID, dvrList[i].SubID);
        }
    }
    holder->unlockCameraTree();
    for (int i = 0; i < dvrList.size(); ++i) {
        const EmapDvrData& entry = dvrList[i];
        updateServerInMap(mapTree->itemFromMapNumber(entry.ParentMap), entry);
        QTreeWidgetItem* recorderMap =
            i < serverMapIdList.size() ? mapTree->itemFromMapNumber(serverMapIdList[i]) : nullptr;
        if (recorderMap == nullptr) {
            continue;
        }
        EmapMapData map = mapOf(recorderMap);
        // The map number has to lead to this recorder's own map; a map with another uuid keeps its
        // ServerID.
        if (map.ServerUID == entry.ServerUID) {
            map.ServerID = i;
            storeMap(recorderMap, map);
            if (recorderMap == currentMapItem) {
                currentMap.ServerID = i;
            }
        }
        // The link to the recorder map stands in its parent and carries the number too. A
        // top-level item has no parent, and updateServerInMap ignores null.
        updateServerInMap(recorderMap->parent(), entry);
    }
}

void UiEmap::updateServerInMap(QTreeWidgetItem* mapItem, const EmapDvrData& recorder) {
    if (mapItem == nullptr) {
        return;
    }
    EmapMapData map = mapOf(mapItem);
    const int index = indexOfRecorder(map.Icons, recorder.ServerUID);
    if (index >= 0) {
        map.Icons[index].ServerID = recorder.ServerID;
        map.Icons[index].Name = recorder.Name;
    }
    if (mapItem == currentMapItem) {
        if (index >= 0 && index < currentMap.Icons.size()) {
            currentMap.Icons[index].ServerID = recorder.ServerID;
            currentMap.Icons[index].Name = recorder.Name;
        }
        // The icons on the label hold copies of their own. flashAlarmIcons uses their ServerID as
        // an index into `alarmFlags`, so an old number would make an icon blink for another
        // recorder.
        for (UiEmapIcon* icon :
             ui->labelMap->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (icon->itemData.ServerUID == recorder.ServerUID) {
                icon->itemData.ServerID = recorder.ServerID;
                icon->itemData.Name = recorder.Name;
                icon->setToolTip(recorder.Name);
            }
        }
    }
    storeMap(mapItem, map);
}
