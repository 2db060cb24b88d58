// The e-map frame's resource tree: the recorders with their cameras, sensors and relays that can be dropped
// on a map, and which of them may go onto the displayed map.
#include <QDebug>
#include <QPixmap>

#include "emap/EmapTreeItems.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"

#include "ui_UiEmap.h"

namespace {

const QString kRecorderPicture = QStringLiteral("./images/TreeIcon/dvr.png");
const QString kCameraPicture = QStringLiteral("./images/TreeIcon/camera.png");
const QString kSensorPicture = QStringLiteral("./images/TreeIcon/sensor.png");
const QString kRelayPicture = QStringLiteral("./images/TreeIcon/relay.png");
constexpr int kTreeFrameSize = 20;

// type, id and subId form the address by which releaseResourceItem finds the entry again, so their
// numbering here and the row order in fillRecorderResources must change together. A field that
// does not apply is passed as -1.
EmapItemData resourceData(int type, int id, const PreviewServerItemInfo& server, int subId,
                          const QString& name) {
    EmapItemData data;
    data.Type = type;
    data.ID = id;
    data.ServerID = server.index;
    data.ServerUID = server.deviceUuid;
    data.SubID = subId;
    data.Name = name;
    return data;
}

// A free entry: the left frame of its picture, its item, no placement text.
QTreeWidgetItem* addEntry(QTreeWidgetItem* parent, const EmapItemData& data, const QString& picture) {
    // A null parent gives a detached entry that the caller must hand to the tree, as
    // fillResourceRecorders does with addTopLevelItem.
    auto* entry = new QTreeWidgetItem(parent);
    entry->setText(0, data.Name);
    entry->setIcon(0, QIcon(QPixmap(picture).copy(0, 0, kTreeFrameSize, kTreeFrameSize)));
    entry->setData(0, Qt::UserRole, QVariant::fromValue(data));
    // Column 0 carries the record and column 1 the placement text. An empty text means free to
    // remark.
    entry->setData(1, Qt::UserRole, QString());
    return entry;
}

// SubID runs on from firstSubId, so that under an IP camera it equals the child's row. With 2
// sensors and 3 relays the sensors get SubID 0 and 1 and the relays 2 to 4.
void addAlarmIo(QTreeWidgetItem* parent, const PreviewServerItemInfo& server, int type, int id,
                const QList<PreviewAlarmIoItem>& points, int firstSubId, const QString& picture) {
    for (int j = 0; j < points.size(); ++j) {
        addEntry(parent, resourceData(type, id, server, firstSubId + j, points[j].name), picture);
    }
}

// Marked again from the placement text it carries.
void remark(QTreeWidgetItem* entry) {
    const QString location = entry->data(1, Qt::UserRole).toString();
    setResourceItemAvailable(entry, location.isEmpty(), location);
}

} // namespace

void UiEmap::buildResourceTree() {
    resourceTree = new UiEmapTreeWidget(ui->widgetBase);
    resourceTree->setHeaderLabel(tr("Resource"));
    resourceTree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resourceTree->setIconSize(QSize(kTreeFrameSize, kTreeFrameSize));
    resourceTree->setDragEnabled(true);
    // Mouse and drag events of an item view arrive at its viewport, so a filter on the tree itself
    // would miss them.
    resourceTree->viewport()->installEventFilter(this);
    ui->vLayoutBase->addWidget(resourceTree);
    fillResourceRecorders();
}

// Keeps dvrList, serverMapIdList and alarmFlags in step with the recorder positions. The first two
// are only extended here: with 2 known recorders and 3 reported, positions 0 and 1 get a new
// ServerUID but keep their ParentMap, and position 2 is appended.
void UiEmap::fillResourceRecorders() {
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    // Cleared first, so that every recorder starts again with a flag of 0 and the list ends up
    // exactly as long as the recorder list.
    alarmFlags.clear();
    for (int i = 0; i < servers.size(); ++i) {
        const EmapItemData data = resourceData(EmapItemData::kRecorder, -1, servers[i], -1, servers[i].name);
        QTreeWidgetItem* entry = addEntry(nullptr, data, kRecorderPicture);
        resourceTree->addTopLevelItem(entry);
        if (i < dvrList.size()) {
            dvrList[i].ServerUID = data.ServerUID;
        } else {
            EmapDvrData added;
            // Assigns just the EmapItemData part; the remaining members keep what the EmapDvrData
            // constructor gave them.
            static_cast<EmapItemData&>(added) = data;
            dvrList.append(added);
        }
        if (serverMapIdList.size() <= i) {
            serverMapIdList.append(QString());
        }
        if (alarmFlags.size() <= i) {
            alarmFlags.append(0);
        }
        const QString& parentMap = dvrList[i].ParentMap;
        qDebug() << "parentMapIDString" << i << parentMap << dvrList.size();
        // A recorder that already has a map is shown as placed and cannot be dragged a second
        // time.
        setResourceItemAvailable(entry, parentMap.isEmpty(), parentMap);
    }
}

// Rebuilds the top level from the current recorder list. The device entries below go too and stay
// away until fillRecorderResources runs for a recorder, so pointers to old entries must not be
// kept across this call.
void UiEmap::refillResourceRecorders() {
    while (resourceTree->topLevelItemCount() > 0) {
        // takeTopLevelItem hands the entry over to the caller; deleting it also deletes its
        // children.
        delete resourceTree->takeTopLevelItem(0);
    }
    fillResourceRecorders();
}

// Replaces the children of one recorder in a fixed row order: cameras, sensors, relays. A camera's
// ID is its row, while the recorder's sensors share one ID after the cameras and its relays the
// next. With 4 cameras, 2 sensors and 3 relays, rows 0 to 3 are cameras, rows 4 and 5 are sensors
// with ID 4 and SubID 0 and 1, and rows 6 to 8 are relays with ID 5 and SubID 0 to 2.
void UiEmap::fillRecorderResources(int recorderIndex) {
    if (resourceTree == nullptr || recorderIndex < 0 || recorderIndex >= resourceTree->topLevelItemCount()) {
        return;
    }
    QTreeWidgetItem* recorderEntry = resourceTree->topLevelItem(recorderIndex);
    // takeChildren detaches the old entries without freeing them, so they are deleted here.
    qDeleteAll(recorderEntry->takeChildren());
    IfPreviewCameraTree cameraTree;
    QList<PreviewServerItemInfo> servers;
    cameraTree.getServerItems(servers);
    // The list is fetched anew and may be shorter than the tree; such a recorder is left without
    // children.
    if (recorderIndex >= servers.size()) {
        return;
    }
    PreviewServerItemInfo& server = servers[recorderIndex];
    QList<PreviewCameraItemInfo> cameras;
    cameraTree.getCameraItems(server, cameras, -1, true);
    const int cameraCount = static_cast<int>(cameras.size());
    for (int k = 0; k < cameraCount; ++k) {
        const PreviewCameraItemInfo& camera = cameras[k];
        const bool ip = camera.cameraType == 1;
        QTreeWidgetItem* cameraEntry = addEntry(
            recorderEntry,
            resourceData(ip ? EmapItemData::kIpCamera : EmapItemData::kCamera, k, server, -1, camera.name),
            kCameraPicture);
        if (ip) {
            addAlarmIo(cameraEntry, server, EmapItemData::kIpCameraSensor, k, camera.sensors, 0,
                       kSensorPicture);
            // The relays start after the sensors, as both kinds are children of the same camera
            // entry.
            addAlarmIo(cameraEntry, server, EmapItemData::kIpCameraRelay, k, camera.relays,
                       static_cast<int>(camera.sensors.size()), kRelayPicture);
        }
    }
    // Has to come before the two calls below, which read the sensors and relays from the same
    // server record.
    cameraTree.getServerAlarmIo(server);
    addAlarmIo(recorderEntry, server, EmapItemData::kSensor, cameraCount, server.sensors, 0, kSensorPicture);
    addAlarmIo(recorderEntry, server, EmapItemData::kRelay, cameraCount + 1, server.relays, 0, kRelayPicture);
    // The new entries were all created as free, so this comes last, when every child exists.
    EmapTreeItems::refreshResourceTree(emapStore, recorderEntry);
}

// Looks the recorder up by its UUID rather than by position and refills the first match; an
// unknown UUID changes nothing.
void UiEmap::refreshRecorderResources(const QUuid& recorder) {
    for (int i = 0; resourceTree != nullptr && i < resourceTree->topLevelItemCount(); ++i) {
        if (EmapItemData::fromVariant(resourceTree->topLevelItem(i)->data(0, Qt::UserRole)).ServerUID ==
            recorder) {
            fillRecorderResources(i);
            return;
        }
    }
}

// A local map takes whole recorders, a recorder map only its own recorder's devices. An entry whose devices
// are not offered is collapsed too, so that none of them can be dragged from an earlier expansion.
void UiEmap::updateResourceTree(const EmapMapData* map, QTreeWidgetItem* parentItem) {
    if (resourceTree == nullptr || map == nullptr) {
        return;
    }
    // A map without a parent item is treated as if it lay under a local map.
    const int parentType = parentItem != nullptr
                               ? EmapMapData::fromVariant(parentItem->data(0, Qt::UserRole)).Type
                               : static_cast<int>(EmapItemData::kLocalMap);
    const bool recorderMap = map->Type == EmapItemData::kRecorderMap;
    resourceTree->topLevelDraggable = !recorderMap;
    for (int i = 0; i < resourceTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = resourceTree->topLevelItem(i);
        // Both the map and its parent must be recorder maps. A recorder map directly under a local
        // map shows its recorder, but with no expand arrow and no devices.
        const bool devicesOffered = recorderMap && parentType == EmapItemData::kRecorderMap;
        if (recorderMap) {
            entry->setHidden(i != map->ServerID);
            // Available does not make the recorder itself draggable: topLevelDraggable is false
            // for a recorder map, and mayStartDrag tests it for entries without a parent.
            setResourceItemAvailable(entry, true, QString());
        } else {
            entry->setHidden(false);
            // Whether a recorder is placed is read from ParentMap on each pass, not from the
            // placement text, which is left empty. A position beyond dvrList counts as free.
            setResourceItemAvailable(entry, i >= dvrList.size() || dvrList[i].ParentMap.isEmpty(), QString());
        }
        entry->setChildIndicatorPolicy(devicesOffered ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicator);
        entry->setExpanded(devicesOffered);
        refreshResourceChildren(entry);
    }
    ui->btnAdd->setVisible(!recorderMap);
    // Neither a top-level map nor a map below a recorder map offers deletion.
    ui->btnDel->setVisible(parentItem != nullptr && parentType != EmapItemData::kRecorderMap);
}

// The IP cameras' sensors and relays keep their placement text: marked placed with an empty one, they would
// be offered again at the next refresh while their icons still stand.
void UiEmap::refreshResourceChildren(QTreeWidgetItem* recorderEntry) {
    const QTreeWidgetItem* parent = currentMapItem != nullptr ? currentMapItem->parent() : nullptr;
    if (recorderEntry == nullptr || parent == resourceRefreshParent) {
        return;
    }
    resourceRefreshParent = parent;
    for (int i = 0; i < recorderEntry->childCount(); ++i) {
        QTreeWidgetItem* child = recorderEntry->child(i);
        remark(child);
        for (int j = 0; j < child->childCount(); ++j) {
            remark(child->child(j));
        }
    }
}

// Makes the tree entry of an item free again. ServerID is used as the recorder's row, and a
// recorder whose children have not been filled in is left alone.
void UiEmap::releaseResourceItem(const EmapItemData* item) {
    if (item == nullptr || resourceTree == nullptr || item->ServerID < 0 ||
        item->ServerID >= resourceTree->topLevelItemCount()) {
        return;
    }
    QTreeWidgetItem* recorderEntry = resourceTree->topLevelItem(item->ServerID);
    if (item->ID < 0 || item->ID >= recorderEntry->childCount()) {
        return;
    }
    switch (item->Type) {
    case EmapItemData::kSensor:
    case EmapItemData::kRelay:
        // The recorder's sensors share one ID, so ID is not their row and the entry is matched by
        // type and SubID. With 4 cameras, the sensor with SubID 1 has ID 4 but stands in row 5.
        for (int i = 0; i < recorderEntry->childCount(); ++i) {
            QTreeWidgetItem* child = recorderEntry->child(i);
            const EmapItemData data = EmapItemData::fromVariant(child->data(0, Qt::UserRole));
            if (data.Type == item->Type && data.SubID == item->SubID) {
                setResourceItemAvailable(child, true, QString());
            }
        }
        break;
    case EmapItemData::kIpCameraSensor:
    case EmapItemData::kIpCameraRelay: {
        // Here ID is the camera's row and SubID the row below it, as numbered by addAlarmIo.
        QTreeWidgetItem* cameraEntry = recorderEntry->child(item->ID);
        if (item->SubID >= 0 && item->SubID < cameraEntry->childCount()) {
            setResourceItemAvailable(cameraEntry->child(item->SubID), true, QString());
        }
        break;
    }
    default:
        // For a camera the ID is the row. A recorder's own record has ID -1 and was already turned
        // away by the range check.
        setResourceItemAvailable(recorderEntry->child(item->ID), true, QString());
        break;
    }
}
