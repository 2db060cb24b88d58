/*
 * Keeps recorders and cameras as nodes with numbered data columns and serves them to views as a
 * one-column model in which an item role picks the data column to read. Filling starts in
 * addServerItem, which writes a recorder node and passes its camera records to addCamera, which in
 * turn adds the audio nodes. Reading runs the other way: index and parent turn rows into nodes,
 * data turns roles into column values, and the get functions rebuild records from those roles. An
 * index carries its node's pointer, so it is good only while that node lives. The string in column
 * 0 decides how a node's other columns are read, whether it shows a picture, whether it can be
 * dragged and what may be inserted below it.
 */
#include "preview_playback/UiPreviewCameraTreeModel.h"

#include "preview_playback/PreviewCameraTreeNames.h"

#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QMimeData>
#include <QPixmap>

#include "core/CameraKinds.h"
#include "preview_playback/UiPreviewCameraTreeItem.h"

namespace {

using namespace cameratree;

// Data columns of the nodes.
constexpr int kKindColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kStateColumn = 2;
constexpr int kRecorderIndexColumn = 3;
// Columns 4 to 6 change meaning with the kind. On a recorder they hold the number of cameras, the
// device uuid and the list count; on a camera the camera id, the visibility word and the uuid of
// its recorder.
constexpr int kCountOrIdColumn = 4;
constexpr int kUuidOrVisibleColumn = 5;
constexpr int kListCountOrUuidColumn = 6;
constexpr int kStreamCountColumn = 7;

constexpr int kRecorderColumns = 7;
constexpr int kCameraColumns = 8;
// Enough for columns 0 to 4, so an audio node has no column for a visibility word or a uuid.
constexpr int kChildColumns = 5;

// Equals Qt::ItemIsEditable, because flags() casts the mode straight to Qt::ItemFlags.
constexpr int kTreeModeEditable = 2;

const QString kRoot = QStringLiteral("root");
const QString kSensor = QStringLiteral("Sensor");
const QString kRelay = QStringLiteral("Relay");
const QString kSensorRoot = QStringLiteral("ServerSensorRoot");
const QString kRelayRoot = QStringLiteral("ServerRelayRoot");

// Left edges, in pixels, of the 20-pixel pictures that lie side by side in an image: 0 is the
// first, 20 the second and 40 the third.
constexpr int kOnFrame = 0;
constexpr int kVoiceOffFrame = 20;
constexpr int kOffFrame = 40;

// Loads the image on each call and cuts one square from its top row, so x = 40 takes the pixels 40
// to 59. An image that cannot be loaded gives a null pixmap.
QPixmap frameOf(const QString& image, int x) {
    return QPixmap(image).copy(x, 0, UiPreviewCameraTreeItem::kIconSize, UiPreviewCameraTreeItem::kIconSize);
}

bool isCamera(const QString& kind) {
    return kind == kIpCameraKind || kind == kAnalogCameraKind;
}

// The kinds for which data() hands out the stored picture. A node of another kind shows none, even
// if setIcon was called on it.
bool hasIcon(const QString& kind) {
    return kind == kRecorderKind || isCamera(kind) || kind == kAudioKind || kind == kSensor || kind == kRelay ||
           kind == kSensorRoot || kind == kRelayRoot;
}

// The data column a role reads; -1 for roles read otherwise or not at all.
int columnOfRole(int role) {
    // The caller has to know the kind of the node: kUuidRole and kVisibleRole both read column 5,
    // which is a uuid on a recorder and the visibility word on a camera. kRecorderIndexRole is not
    // listed because data() answers it from the recorder above the node.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case kNameRole:
        return kNameColumn;
    case Qt::WhatsThisRole:
    case 32:
    case kKindRole:
        return kKindColumn;
    case kUuidRole:
        return kUuidOrVisibleColumn;
    case kCameraCountRole:
    case kCameraIdRole:
        return kCountOrIdColumn;
    case kCameraListCountRole:
        return kListCountOrUuidColumn;
    case kStateRole:
        return kStateColumn;
    case 43:
    case 44:
    case kVisibleRole:
        return kUuidOrVisibleColumn;
    case kStreamCountRole:
        return kStreamCountColumn;
    default:
        return -1;
    }
}

} // namespace

UiPreviewCameraTreeModel::UiPreviewCameraTreeModel(const QStringList& headers, QObject* parent)
    : QAbstractItemModel(parent) {
    // The root node doubles as the store of the header texts, which headerData reads from its
    // columns.
    QVector<QVariant> rootData;
    for (const QString& header : headers) {
        rootData << header;
    }
    rootItem = new UiPreviewCameraTreeItem(rootData);
    // Column 0 of the root takes its kind in place of a header text; insertRows needs it to
    // recognise the top level and give new rows the columns of a recorder.
    rootItem->setData(kKindColumn, kRoot);
}

UiPreviewCameraTreeModel::~UiPreviewCameraTreeModel() {
    rootItem->removeChildren(0, rootItem->childCount());
    // The root was made without a parent node, so nothing but the model deletes it.
    delete rootItem;
}

// Turns an index into its node. An invalid index stands for the root, as is usual in Qt models, so
// callers get a node in both cases; methods that must not touch the root check isValid first. The
// pointer was stored by createIndex, so the index has to come from this model.
UiPreviewCameraTreeItem* UiPreviewCameraTreeModel::itemOf(const QModelIndex& index) const {
    if (index.isValid()) {
        if (auto* node = static_cast<UiPreviewCameraTreeItem*>(index.internalPointer())) {
            return node;
        }
    }
    return rootItem;
}

QString UiPreviewCameraTreeModel::kindOf(const QModelIndex& index) const {
    return data(index, kKindRole).toString();
}

// Climbs from the node towards the root and ends with null when neither the node nor an ancestor
// is a recorder, as for the root itself.
const UiPreviewCameraTreeItem* UiPreviewCameraTreeModel::recorderOf(const UiPreviewCameraTreeItem* node) const {
    while (node != nullptr && node->data(kKindColumn).toString() != kRecorderKind) {
        node = node->parentItem();
    }
    return node;
}

QModelIndex UiPreviewCameraTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 has children; rowCount keeps the same rule, and both must agree or views would
    // ask for rows that do not exist.
    if (parent.isValid() && parent.column() != 0) {
        return {};
    }
    UiPreviewCameraTreeItem* child = itemOf(parent)->child(row);
    return child != nullptr ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex UiPreviewCameraTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid()) {
        return {};
    }
    UiPreviewCameraTreeItem* parentNode = itemOf(index)->parentItem();
    // The parent of a recorder is the root, which views know only as the invalid index. Returning
    // an index for it would add a level that index() does not have.
    if (parentNode == nullptr || parentNode == rootItem) {
        return {};
    }
    return createIndex(parentNode->childNumber(), 0, parentNode);
}

int UiPreviewCameraTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) {
        return 0;
    }
    return itemOf(parent)->childCount();
}

int UiPreviewCameraTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant UiPreviewCameraTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const UiPreviewCameraTreeItem* node = itemOf(index);
    if (role == Qt::DecorationRole) {
        return hasIcon(node->data(kKindColumn).toString()) ? QVariant(node->icon()) : QVariant();
    }
    // Read from the recorder above and not from the node's own column 3, so a new index written to
    // a recorder holds at once for the cameras and audio nodes below it.
    if (role == kRecorderIndexRole) {
        const UiPreviewCameraTreeItem* recorder = recorderOf(node);
        return recorder != nullptr ? recorder->data(kRecorderIndexColumn) : QVariant();
    }
    const int column = columnOfRole(role);
    return column < 0 ? QVariant() : node->data(column);
}

// Roles outside the switch are refused, so the kind, the uuid and the visibility word cannot be
// changed through the model.
bool UiPreviewCameraTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    UiPreviewCameraTreeItem* node = itemOf(index);
    bool written = false;
    switch (role) {
    case Qt::DecorationRole:
        written = node->setIcon(value.value<QPixmap>());
        if (!written) {
            qDebug() << "no QPixmap";
        }
        break;
    case Qt::EditRole:
    case kNameRole:
        written = node->setData(kNameColumn, value);
        break;
    case kRecorderIndexRole:
        written = node->setData(kRecorderIndexColumn, value);
        break;
    case kCameraListCountRole:
        // Views show nothing of it, so none is told.
        return node->setData(kListCountOrUuidColumn, value);
    case kStateRole:
        written = node->setData(kStateColumn, value);
        break;
    default:
        return false;
    }
    // Told only after a successful write, so a refused picture or value causes no repaint.
    if (written) {
        emit dataChanged(index, index, {role});
    }
    return written;
}

QVariant UiPreviewCameraTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return rootItem->data(section);
    }
    return {};
}

bool UiPreviewCameraTreeModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                             int role) {
    if (role != Qt::EditRole || orientation != Qt::Horizontal || !rootItem->setData(section, value)) {
        return false;
    }
    emit headerDataChanged(orientation, section, section);
    return true;
}

QStringList UiPreviewCameraTreeModel::mimeTypes() const {
    return {QString::fromLatin1(kMimeType)};
}

// The format the view ports and the e-map read: a Qt 4.8 data stream (big-endian) of every data column of
// each dragged node as a string, a column without value as the null string.
QMimeData* UiPreviewCameraTreeModel::mimeData(const QModelIndexList& indexes) const {
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    // Pinned so that the bytes do not change with the Qt version the program runs on.
    stream.setVersion(QDataStream::Qt_4_8);
    for (const QModelIndex& index : indexes) {
        if (!index.isValid()) {
            continue;
        }
        const UiPreviewCameraTreeItem* node = itemOf(index);
        // No count or separator is written. A reader has to tell from the first string, the kind,
        // how many strings belong to the node: 7 for a recorder, 8 for a camera.
        for (int column = 0; column < node->columnCount(); ++column) {
            stream << node->data(column).toString();
        }
    }
    auto* mime = new QMimeData();
    mime->setData(QString::fromLatin1(kMimeType), encoded);
    return mime;
}

Qt::DropActions UiPreviewCameraTreeModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions UiPreviewCameraTreeModel::supportedDragActions() const {
    return Qt::MoveAction;
}

bool UiPreviewCameraTreeModel::insertRows(int row, int count, const QModelIndex& parent) {
    UiPreviewCameraTreeItem* parentNode = itemOf(parent);
    const QString kind = parentNode->data(kKindColumn).toString();
    // The kind of the parent sets the width of the new nodes. 0 stands for a kind that takes no
    // children, such as an audio node, and makes the call fail below.
    int columns = 0;
    if (kind == kRoot) {
        columns = kRecorderColumns;
    } else if (kind == kRecorderKind) {
        columns = kCameraColumns;
    } else if (isCamera(kind) || kind == kSensorRoot || kind == kRelayRoot) {
        columns = kChildColumns;
    }
    // Checked before beginInsertRows, because views count the announced rows as present from then
    // on. A row equal to the number of children appends: with 3 children, row 3 is accepted and
    // row 4 refused.
    if (columns == 0 || count <= 0 || row < 0 || row > parentNode->childCount()) {
        return false;
    }
    beginInsertRows(parent, row, row + count - 1);
    const bool inserted = parentNode->insertChildren(row, count, columns);
    endInsertRows();
    return inserted;
}

// The nodes' data columns are not the view's columns: the view keeps its one.
bool UiPreviewCameraTreeModel::insertColumns(int column, int count, const QModelIndex&) {
    return rootItem->insertColumns(column, count);
}

bool UiPreviewCameraTreeModel::removeRows(int row, int count, const QModelIndex& parent) {
    // Removing nothing at row 0 counts as done; other calls with a count of 0 fail below.
    if (row == 0 && count == 0) {
        return true;
    }
    UiPreviewCameraTreeItem* parentNode = itemOf(parent);
    // The range must end within the children: of 4 children, row 2 with count 2 passes and row 2
    // with count 3 does not.
    if (row < 0 || count <= 0 || row + count > parentNode->childCount()) {
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    const bool removed = parentNode->removeChildren(row, count);
    endRemoveRows();
    return removed;
}

bool UiPreviewCameraTreeModel::removeColumns(int column, int count, const QModelIndex&) {
    if (column == 0 && count == 0) {
        return true;
    }
    const bool removed = rootItem->removeColumns(column, count);
    if (removed && rootItem->columnCount() == 0) {
        // Without columns the tree has nothing left to describe, so the recorders go too.
        // removeRows is used and not the node itself, so that views are told.
        removeRows(0, rootItem->childCount());
    }
    return removed;
}

Qt::ItemFlags UiPreviewCameraTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const UiPreviewCameraTreeItem* node = itemOf(index);
    const QString kind = node->data(kKindColumn).toString();
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Qt::ItemFlags draggable = plain | Qt::ItemIsDragEnabled | Qt::ItemFlags(treeMode);
    // Only the disable word blocks dragging. A visible camera whose enable flag was undefined has
    // no state word and can still be dragged.
    const bool disabled = node->data(kStateColumn).toString() == kDisable;
    if (kind == kRecorderKind) {
        return disabled ? plain : draggable;
    }
    if (isCamera(kind)) {
        return disabled || node->data(kUuidOrVisibleColumn).toString() != kVisible ? plain : draggable;
    }
    return plain;
}

// Sends no signal; flags() uses the new mode when a view next asks.
void UiPreviewCameraTreeModel::setTreeMode(int mode) {
    if (mode == 0 || mode == kTreeModeEditable) {
        treeMode = mode;
    }
}

void UiPreviewCameraTreeModel::addServerItem(const PreviewServerItemInfo& server,
                                             const QList<PreviewCameraItemInfo>& cameras) {
    // The record's index is the row and also the value stored in column 3. If the node refuses the
    // position, the recorder is left out together with its cameras.
    if (!rootItem->insertChildren(server.index, 1, kRecorderColumns)) {
        return;
    }
    UiPreviewCameraTreeItem* recorder = rootItem->child(server.index);
    recorder->setData(kKindColumn, kRecorderKind);
    recorder->setData(kNameColumn, server.name);
    // There are three cases. A value of 1 gives the on picture and adds the cameras, 0 gives the
    // off picture and still adds them, and -1 gives the off picture, a recorder index of -1 and no
    // cameras.
    const bool connected = server.connected > 0;
    recorder->setIcon(frameOf(kRecorderImage, connected ? kOnFrame : kOffFrame));
    recorder->setData(kStateColumn, connected ? kEnable : kDisable);
    recorder->setData(kRecorderIndexColumn, server.index);
    // Written before the early return, so the count is the number of records passed in even when
    // no camera nodes follow.
    recorder->setData(kCountOrIdColumn, static_cast<int>(cameras.size()));
    recorder->setData(kUuidOrVisibleColumn, server.deviceUuid.toString());
    if (server.connected < 0) {
        recorder->setData(kRecorderIndexColumn, -1);
        return;
    }
    for (const PreviewCameraItemInfo& camera : cameras) {
        addCamera(recorder, server, camera);
    }
}

void UiPreviewCameraTreeModel::addCamera(UiPreviewCameraTreeItem* recorder, const PreviewServerItemInfo& server,
                                         const PreviewCameraItemInfo& camera) {
    // Appended, so camera rows follow the order of the records.
    recorder->insertChildren(recorder->childCount(), 1, kCameraColumns);
    UiPreviewCameraTreeItem* node = recorder->child(recorder->childCount() - 1);
    if (camera.cameraType == kIpCamera) {
        node->setData(kKindColumn, kIpCameraKind);
    } else if (camera.cameraType == kAnalogCamera) {
        node->setData(kKindColumn, kAnalogCameraKind);
    } else {
        // The node stays in the tree without a kind and takes the analog path below, so later
        // cameras keep the row of their record. getCameraItems passes over it.
        qDebug() << "Unknown Camera Type!";
    }
    node->setData(kNameColumn, camera.name);
    node->setData(kRecorderIndexColumn, server.index);
    // Stored unsigned and read back through toUInt and a cast to int. An id of -1 is kept as
    // 4294967295 and comes back as -1.
    node->setData(kCountOrIdColumn, static_cast<uint>(camera.cameraId));
    node->setData(kListCountOrUuidColumn, server.deviceUuid.toString());
    const bool knownType = camera.cameraType == kIpCamera || camera.cameraType == kAnalogCamera;
    if (camera.cameraType == kIpCamera) {
        node->setData(kStreamCountColumn, camera.streamCount);
        const bool visible = camera.ipVisible == 1;
        // The enable picture is asked for only when the camera is visible; otherwise the branch
        // below sets the invisible picture.
        if (!setEnableState(node, camera.ipEnable, visible)) {
            qDebug() << "ipcam enable undefined";
        }
        if (visible) {
            node->setData(kUuidOrVisibleColumn, kVisible);
            addAudio(node, server, camera.cameraId, camera.ipEnable, camera.ipAudio);
        } else {
            node->setIcon(frameOf(kInvisibleImage, kOffFrame));
            node->setData(kUuidOrVisibleColumn, kInvisible);
        }
        return;
    }
    // An analog camera counts as one stream; the record's own stream count is not read.
    node->setData(kStreamCountColumn, 1);
    // Returns before setEnableState, so an invisible analog camera gets no state word, while an
    // invisible IP camera does. Neither gets an audio node.
    if (camera.analogVisible != 1) {
        node->setIcon(frameOf(kInvisibleImage, kOffFrame));
        node->setData(kUuidOrVisibleColumn, kInvisible);
        return;
    }
    if (!setEnableState(node, camera.analogEnable, knownType)) {
        qDebug() << "analogcam enable undefined";
    }
    node->setData(kUuidOrVisibleColumn, kVisible);
    addAudio(node, server, camera.cameraId, camera.analogEnable, camera.analogAudio);
}

bool UiPreviewCameraTreeModel::setEnableState(UiPreviewCameraTreeItem* node, int enable, bool withIcon) {
    const bool known = enable == 0 || enable == 1;
    if (known) {
        node->setData(kStateColumn, enable == 1 ? kEnable : kDisable);
    }
    // Only 0 picks the off picture. A flag of 2 leaves the state column as it was, shows the on
    // picture and makes the function return false.
    if (withIcon) {
        node->setIcon(frameOf(kCameraImage, enable == 0 ? kOffFrame : kOnFrame));
    }
    return known;
}

void UiPreviewCameraTreeModel::addAudio(UiPreviewCameraTreeItem* camera, const PreviewServerItemInfo& server,
                                        int cameraId, int enable, int audio) {
    // Inserted as the first child, which is why the node is fetched as child 0 right after.
    camera->insertChildren(0, 1, kChildColumns);
    UiPreviewCameraTreeItem* node = camera->child(0);
    node->setData(kKindColumn, kAudioKind);
    node->setData(kNameColumn, kAudioKind);
    // Sound needs an enabled camera, so enable 0 with audio 1 is shown as off. On an enabled
    // camera, an audio flag other than 0 or 1 sets neither state nor picture.
    if (enable != 1 || audio == 0) {
        node->setData(kStateColumn, kDisable);
        node->setIcon(frameOf(kVoiceImage, kVoiceOffFrame));
    } else if (audio == 1) {
        node->setData(kStateColumn, kEnable);
        node->setIcon(frameOf(kVoiceImage, kOnFrame));
    }
    node->setData(kRecorderIndexColumn, server.index);
    node->setData(kCountOrIdColumn, static_cast<uint>(cameraId));
}

// Walks down one level for each number: recorder 1, camera 2, child -1 gives the name of the third
// node below the second recorder.
QString UiPreviewCameraTreeModel::getItemText(int recorder, int camera, int child) const {
    QModelIndex node = index(recorder, 0);
    if (camera != -1) {
        node = index(camera, 0, node);
        if (child != -1) {
            node = index(child, 0, node);
        }
    }
    return data(node, Qt::DisplayRole).toString();
}

// Returns the count stored when the recorder was filled, not the present number of child rows, so
// removeRows does not change it.
int UiPreviewCameraTreeModel::getServerChildCount(int recorder) const {
    return data(index(recorder, 0), kCameraCountRole).toInt();
}

int UiPreviewCameraTreeModel::getCameraId(int recorder, int camera) const {
    const QModelIndex recorderIndex = index(recorder, 0);
    // Compared with the stored camera count, which leaves out sensor and relay roots. With 4
    // cameras, rows 0 to 3 are looked up and row 4 gives -1.
    if (camera >= data(recorderIndex, kCameraCountRole).toInt()) {
        return -1;
    }
    return static_cast<int>(data(index(camera, 0, recorderIndex), kCameraIdRole).toUInt());
}

// Returns the start itself if it is a recorder, and an invalid index if the climb passes the top.
QModelIndex UiPreviewCameraTreeModel::getServerIndex(const QModelIndex& start) const {
    QModelIndex node = start;
    while (node.isValid() && kindOf(node) != kRecorderKind) {
        node = parent(node);
    }
    return node;
}

void UiPreviewCameraTreeModel::getCameraItem(int recorder, int camera, PreviewCameraItemInfo& item) const {
    const QModelIndex recorderIndex = index(recorder, 0);
    const QModelIndex cameraIndex = index(camera, 0, recorderIndex);
    // Under a recorder that has cameras, a missing row is marked with id -1. If the stored count
    // is 0, the invalid index is read on, and data() answers with empty values, so the id becomes
    // 0 and the name empty.
    if (!cameraIndex.isValid() && data(recorderIndex, kCameraCountRole).toInt() != 0) {
        item.cameraId = -1;
        return;
    }
    readCamera(cameraIndex, item);
}

// Fills only the fields of the camera's own kind and leaves the others as passed in. Sensors and
// relays are appended, so the item should come in fresh or entries would be doubled.
void UiPreviewCameraTreeModel::readCamera(const QModelIndex& camera, PreviewCameraItemInfo& item) const {
    item.cameraId = static_cast<int>(data(camera, kCameraIdRole).toUInt());
    item.name = data(camera, kNameRole).toString();
    const QString kind = kindOf(camera);
    const bool ipCamera = kind == kIpCameraKind;
    if (!ipCamera && kind != kAnalogCameraKind) {
        return;
    }
    const int visible = data(camera, kVisibleRole).toString() == kVisible ? 1 : 0;
    const int enabled = data(camera, kStateRole).toString() == kEnable ? 1 : 0;
    item.cameraType = ipCamera ? kIpCamera : kAnalogCamera;
    (ipCamera ? item.ipVisible : item.analogVisible) = visible;
    (ipCamera ? item.ipEnable : item.analogEnable) = enabled;
    for (int row = 0; row < rowCount(camera); ++row) {
        const QModelIndex child = index(row, 0, camera);
        const QString childKind = kindOf(child);
        const int on = data(child, kStateRole).toString() == kEnable ? 1 : 0;
        if (childKind == kAudioKind) {
            (ipCamera ? item.ipAudio : item.analogAudio) = on;
        } else if (ipCamera && (childKind == kSensor || childKind == kRelay)) {
            (childKind == kSensor ? item.sensors : item.relays)
                .append(PreviewAlarmIoItem{0, 0, on, data(child, kNameRole).toString()});
        }
    }
    if (ipCamera) {
        item.streamCount = data(camera, kStreamCountRole).toInt();
        // Taken from the lists just built, so that counts and lists agree.
        item.sensorCount = static_cast<int>(item.sensors.size());
        item.relayCount = static_cast<int>(item.relays.size());
    }
}

QModelIndex UiPreviewCameraTreeModel::recorderIndexOf(const QUuid& recorder) const {
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex node = index(row, 0);
        // Compared as QUuid and not as text, so upper and lower case do not matter. The first
        // matching recorder wins.
        if (QUuid(data(node, kUuidRole).toString()) == recorder) {
            return node;
        }
    }
    return {};
}

void UiPreviewCameraTreeModel::getCameraItems(const QUuid& recorder, QList<PreviewCameraItemInfo>& list) const {
    list.clear();
    const QModelIndex recorderIndex = recorderIndexOf(recorder);
    if (!recorderIndex.isValid()) {
        return;
    }
    for (int row = 0; row < rowCount(recorderIndex); ++row) {
        const QModelIndex camera = index(row, 0, recorderIndex);
        // A recorder may also hold sensor and relay roots, which are no cameras and are passed
        // over.
        if (isCamera(kindOf(camera))) {
            PreviewCameraItemInfo item;
            readCamera(camera, item);
            list.append(item);
        }
    }
}

void UiPreviewCameraTreeModel::getServerSensorItems(const QUuid& recorder, int& count,
                                                    QList<PreviewAlarmIoItem>& list) const {
    getServerIoItems(recorder, kSensorRoot, count, list);
}

void UiPreviewCameraTreeModel::getServerRelayItems(const QUuid& recorder, int& count,
                                                   QList<PreviewAlarmIoItem>& list) const {
    getServerIoItems(recorder, kRelayRoot, count, list);
}

// Looks for the root of the wanted kind below the recorder and lists its children. Both results
// are reset first, so an unknown recorder or a missing root gives 0 and an empty list.
void UiPreviewCameraTreeModel::getServerIoItems(const QUuid& recorder, const QString& rootKind, int& count,
                                                QList<PreviewAlarmIoItem>& list) const {
    count = 0;
    list.clear();
    const QModelIndex recorderIndex = recorderIndexOf(recorder);
    if (!recorderIndex.isValid()) {
        return;
    }
    for (int row = 0; row < rowCount(recorderIndex); ++row) {
        const QModelIndex ioRoot = index(row, 0, recorderIndex);
        if (kindOf(ioRoot) != rootKind) {
            continue;
        }
        // Counts on one root of each kind per recorder, since a second one would replace the count
        // while its entries joined the list.
        count = rowCount(ioRoot);
        for (int entry = 0; entry < count; ++entry) {
            const QModelIndex io = index(entry, 0, ioRoot);
            const int enabled = data(io, kStateRole).toString() == kEnable ? 1 : 0;
            // The row goes into the first field and the enable state into the second; the entries
            // readCamera builds carry the state in the third.
            list.append(PreviewAlarmIoItem{entry, enabled, 0, data(io, kNameRole).toString()});
        }
    }
}
