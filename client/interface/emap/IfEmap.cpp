/*
 * Keeps the e-map set on disk and exchanges it with the recorders. The main store holds the local
 * maps, the recorder entries and each recorder's root map; the sub-maps of a recorder lie in a
 * store in its own folder. Loading and saving walk the tree recursively and cross into a
 * recorder's store at its root map. Paths of damaged stores that could not be moved away are
 * remembered and not written over, so the damage check has to run before a save. A download blocks
 * its caller in a polling loop until a notice or the time budget ends it.
 */
#include "interface/emap/IfEmap.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

#include <cstring>

#include "core/DVRConnectManager.h"
#include "core/DamagedDataFiles.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/SettingUtility.h"
#include "interface/emap/EmapArchive.h"
#include "interface/emap/EmapItemKinds.h"
#include "interface/emap/EmapStoreCheck.h"
#include "interface/emap/EmapStoreText.h"

namespace {

constexpr int kEmapToolService = 10;
constexpr int kEmapAlarmService = 9;
constexpr int kEmapDownloadKind = 4;
constexpr char kEmapArchiveName[] = "emap.tar";
constexpr char kEmapUploadPartName[] = "EmapUpload";
// Deeper map trees are not made by the frame; a store that nests further is cut there.
constexpr int kMaxMapDepth = 64;

// Must name the first part of each key that EmapItemKinds::deviceIndexKey() builds, or old entries
// of a missing group would outlive a rewrite.
const QStringList kEmapDeviceIndexGroups = {QStringLiteral("Camera"), QStringLiteral("Sensor"),
                                        QStringLiteral("Relay"), QStringLiteral("IPCAMIO")};

bool isEmptyEmapStore(const QString& path) {
    const QFileInfo file(path);
    return !file.exists() || file.size() == 0;
}

// Counts one nesting level of the map reading while it lives.
class EmapReadDepth {
public:
    // Counting in an object lets every return path of the readers restore the depth.
    explicit EmapReadDepth(int& depth) : depth_(depth) { ++depth_; }
    ~EmapReadDepth() { --depth_; }
    // A copy would count down a second time for one count up.
    EmapReadDepth(const EmapReadDepth&) = delete;
    EmapReadDepth& operator=(const EmapReadDepth&) = delete;

private:
    int& depth_;
};

// The text must be shorter than the field: its length is not tested here, and the zero fill
// supplies the terminator. transferPathFits() makes that test for the folder before a transfer.
void copyEmapPathText(char (&field)[KYV_TOOL_PATH_TEXT_SIZE], const QByteArray& text) {
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.constData(), static_cast<size_t>(text.size()));
}

} // namespace

// The other constructor runs first with a null manager. If none is obtained here either, the
// transfers, the alarm reset and execute() give up without sending.
IfEmap::IfEmap(QObject* parent) : IfEmap(parent, nullptr) {
    manager_ = DVRConnectManager::getInstance(true);
    if (manager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

IfEmap::IfEmap(QObject* parent, DVRConnectManager* manager)
    : QThread(parent), emapFolder_(getDataPath() + QStringLiteral("emap")), manager_(manager),
      facade_(std::make_unique<IfCommandFacade>()) {
    connect(&downloadTimer_, &QTimer::timeout, this, &IfEmap::onDownloadTimeout);
}

IfEmap::~IfEmap() = default;

QString IfEmap::getEmapIniPath() const {
    return emapFolder_ + QStringLiteral("/emap.ini");
}

QString IfEmap::getMapImagePath(const EmapMapData& map, int parentType) const {
    // A recorder's root map stands under a local map, so its picture lies in the main folder. A
    // recorder map under a recorder map is a sub-map: ID 4 on recorder 2 with Path "a.png" gives
    // "emapServer2/Map4.png".
    if (map.Type != EmapItemData::kRecorderMap || parentType != EmapItemData::kRecorderMap) {
        return QStringLiteral("%1/%2").arg(emapFolder_, EmapStoreText::mapPictureName(map));
    }
    return QStringLiteral("%1/%2").arg(dvrFolder(map.ServerID), EmapStoreText::subMapPictureName(map));
}

std::unique_ptr<QSettings> IfEmap::openMainStore() const {
    return std::make_unique<QSettings>(getEmapIniPath(), QSettings::IniFormat);
}

// The caller's `own` must outlive the returned pointer, as it holds the main store opened for a
// null `store`. A store passed in stays the caller's.
QSettings* IfEmap::storeOrMain(QSettings* store, std::unique_ptr<QSettings>& own) const {
    if (store != nullptr) {
        return store;
    }
    own = openMainStore();
    return own.get();
}

std::unique_ptr<QSettings> IfEmap::openDvrStore(int serverId) const {
    return std::make_unique<QSettings>(dvrStorePath(serverId), QSettings::IniFormat);
}

QString IfEmap::dvrFolder(int serverId) const {
    return QStringLiteral("%1/emapServer%2").arg(emapFolder_).arg(serverId);
}

QString IfEmap::dvrStorePath(int serverId) const {
    return dvrFolder(serverId) + QStringLiteral("/emap.ini");
}

QString IfEmap::archivePath() const {
    return QStringLiteral("%1/%2").arg(emapFolder_, QLatin1String(kEmapArchiveName));
}

// True means damaged, whether or not the file could be moved. An empty answer from keepAside() is
// taken as the file still being in its place, and its path then blocks later saves.
bool IfEmap::setAsideIfDamaged(const QString& path) {
    const QString fault = EmapStoreCheck::fault(path);
    if (fault.isEmpty()) {
        return false;
    }
    if (DamagedDataFiles::keepAside(path, fault).isEmpty()) {
        keptInPlace_.insert(path);
    }
    return true;
}

// Main store.

bool IfEmap::keepDamagedStoreAside() {
    return setAsideIfDamaged(getEmapIniPath());
}

bool IfEmap::hasEmapSetting() const {
    if (isEmptyEmapStore(getEmapIniPath())) {
        return false;
    }
    const auto store = openMainStore();
    const QStringList maps = EmapStoreText::listItems(store->value(QStringLiteral("EMAP_INFO/MapList")).toString());
    // Both are tested because the list text can outlast the maps: a save without maps sets the
    // count to 0 but does not touch MapList.
    return store->value(QStringLiteral("EMAP_INFO/MapCount")).toInt() != 0 && !maps.isEmpty();
}

bool IfEmap::loadEmapSetting(QList<EmapMapNode>* maps, QList<EmapDvrData>* dvrList, QStringList* serverMapIdList) {
    const auto store = openMainStore();
    // Runs before the map checks, so the recorder entries are filled even when the result is
    // false.
    readDvrList(dvrList, serverMapIdList, store.get());
    if (maps == nullptr) {
        return false;
    }
    const QStringList groups = EmapStoreText::listItems(store->value(QStringLiteral("EMAP_INFO/MapList")).toString());
    if (store->value(QStringLiteral("EMAP_INFO/MapCount")).toInt() <= 0) {
        return false;
    }
    // Without this a second loading would find its groups marked as read and return no maps.
    groupsRead_.clear();
    for (const QString& group : groups) {
        EmapMapNode node;
        // The -1 keeps the ServerID found in the store. A group that cannot be read is left out
        // and the others still load.
        if (readMapItem(&node, kNoParent, group, store.get(), 0, -1)) {
            maps->append(node);
        }
    }
    return true;
}

bool IfEmap::saveEmapSetting(const QList<EmapMapNode>* maps, QList<EmapDvrData>* dvrList,
                             QStringList* serverMapIdList) {
    if (keptInPlace_.contains(getEmapIniPath())) {
        qDebug() << "IfEmap::saveEmapSetting: the damaged store is not written over" << getEmapIniPath();
        return false;
    }
    QDir().mkpath(emapFolder_);
    const auto store = openMainStore();
    writeDvrList(dvrList, serverMapIdList, store.get());
    // Set before the maps are written, because writeDvrMapSetting() clears it when a recorder's
    // store fails. The save then reports false even though the main store was written.
    recorderStoresWritten_ = true;
    if (maps != nullptr) {
        store->setValue(QStringLiteral("EMAP_INFO/MapCount"), maps->size());
        QString list;
        for (const EmapMapNode& node : *maps) {
            writeMapItem(node, EmapItemData::kLocalMap, QStringLiteral("MAP"), &list, store.get(), 0);
        }
        // The old list may stay, since loading stops at a MapCount of 0 before following it.
        if (!list.isEmpty()) {
            store->setValue(QStringLiteral("EMAP_INFO/MapList"), list);
        }
    }
    if (!writeSettingsOut(*store)) {
        qDebug() << "IfEmap::saveEmapSetting: the store could not be written" << getEmapIniPath();
        return false;
    }
    return recorderStoresWritten_;
}

int IfEmap::readDvrList(QList<EmapDvrData>* dvrList, QStringList* serverMapIdList, QSettings* store) {
    std::unique_ptr<QSettings> own;
    store = storeOrMain(store, own);
    const int count = store->value(QStringLiteral("EMAP_INFO/DVRCount")).toInt();
    for (int i = 0; i < count && dvrList != nullptr && serverMapIdList != nullptr; ++i) {
        const QString group = QString::asprintf("DVR%d", i);
        EmapDvrData entry;
        entry.ID = store->value(group + QStringLiteral("/ID")).toInt();
        entry.Type = store->value(group + QStringLiteral("/Type")).toInt();
        entry.ServerID = store->value(group + QStringLiteral("/ServerID")).toInt();
        entry.ServerUID = QUuid::fromString(store->value(group + QStringLiteral("/ServerUID")).toString());
        entry.SubID = store->value(group + QStringLiteral("/SubID")).toInt();
        entry.Name = store->value(group + QStringLiteral("/Name")).toString();
        entry.ParentMap = store->value(group + QStringLiteral("/ParentMap")).toString();
        // An entry without a readable recorder id is left out of both lists together, so one index
        // keeps naming the same recorder in each.
        if (entry.ServerUID.isNull()) {
            continue;
        }
        dvrList->append(entry);
        serverMapIdList->append(store->value(group + QStringLiteral("/ServerMapID")).toString());
    }
    return 1;
}

void IfEmap::writeDvrList(QList<EmapDvrData>* dvrList, QStringList* serverMapIdList, QSettings* store) {
    std::unique_ptr<QSettings> own;
    store = storeOrMain(store, own);
    // Read before the new count replaces it, to find the groups left over: going from 5 entries to
    // 3 removes DVR3 and DVR4.
    const int oldCount = store->value(QStringLiteral("EMAP_INFO/DVRCount")).toInt();
    const int count = dvrList == nullptr ? 0 : static_cast<int>(dvrList->size());
    store->setValue(QStringLiteral("EMAP_INFO/DVRCount"), count);
    for (int i = 0; i < std::max(oldCount, count); ++i) {
        const QString group = QString::asprintf("DVR%d", i);
        if (i >= count) {
            store->remove(group);
            continue;
        }
        const EmapDvrData& entry = dvrList->at(i);
        store->setValue(group + QStringLiteral("/ID"), entry.ID);
        store->setValue(group + QStringLiteral("/Type"), entry.Type);
        store->setValue(group + QStringLiteral("/ServerID"), entry.ServerID);
        store->setValue(group + QStringLiteral("/ServerUID"), entry.ServerUID.toString());
        store->setValue(group + QStringLiteral("/SubID"), entry.SubID);
        store->setValue(group + QStringLiteral("/Name"), entry.Name);
        store->setValue(group + QStringLiteral("/ParentMap"), entry.ParentMap);
        // value() gives an empty text past the end, so the id list may be shorter than the entry
        // list.
        store->setValue(group + QStringLiteral("/ServerMapID"),
                        serverMapIdList == nullptr ? QString() : serverMapIdList->value(i));
    }
}

// Maps.

void IfEmap::writeMapItem(const EmapMapNode& node, int parentType, const QString& prefix, QString* parentMapList,
                          QSettings* store, int parentNumber) {
    if (store == nullptr || parentMapList == nullptr) {
        return;
    }
    const EmapMapData& map = node.map;
    // Group names grow with the tree: "MAP1", then "MAP1.2", then "MAP1.2.5". A parent number of
    // -1 marks the first level of a recorder's store, whose maps are named "MAP3" and stored with
    // Level 0 although they lie deeper in the whole tree.
    const bool dotted = map.Level != 0 && parentNumber != -1;
    const QString group = dotted ? QStringLiteral("%1.%2").arg(prefix).arg(map.ID)
                                 : QStringLiteral("%1%2").arg(prefix).arg(map.ID);
    const bool recorderRoot = map.Type == EmapItemData::kRecorderMap && parentType == EmapItemData::kLocalMap;
    // A recorder's store that could not be written is not sent: the recorder keeps the set it has.
    if (recorderRoot && uploadOnSave && writeDvrMapSetting(node)) {
        uploadEmap(map.ServerUID);
    }
    store->setValue(group + QStringLiteral("/ID"), map.ID);
    store->setValue(group + QStringLiteral("/Type"), map.Type);
    store->setValue(group + QStringLiteral("/ServerID"), map.ServerID);
    store->setValue(group + QStringLiteral("/ServerUID"), map.ServerUID.toString());
    store->setValue(group + QStringLiteral("/SubID"), map.SubID);
    store->setValue(group + QStringLiteral("/Name"), map.Name);
    store->setValue(group + QStringLiteral("/Level"), dotted ? map.Level : 0);
    store->setValue(group + QStringLiteral("/LastChildID"), map.LastChildID);
    store->setValue(group + QStringLiteral("/Path"), map.Path);
    store->setValue(group + QStringLiteral("/IconCount"), map.Icons.size());
    QString icons;
    // Each record ends with a comma; the empty part after the last one is dropped by listItems()
    // on reading.
    for (const EmapItemData& icon : map.Icons) {
        icons += EmapStoreText::iconRecord(icon) + QLatin1Char(',');
        // The index has one entry per device, so for a device on several maps the map written last
        // stays.
        writeDeviceMapIndex(icon, store, map.ID);
    }
    store->setValue(group + QStringLiteral("/IconList"), icons);
    QString children;
    // The sub-maps of a recorder root belong in the recorder's store, so the main store gets an
    // empty MapList for it. readMapItem() switches stores under the same condition.
    if (!recorderRoot) {
        for (const EmapMapNode& child : node.children) {
            writeMapItem(child, map.Type, group, &children, store, 0);
        }
    }
    // The recursion above fills this list with the children's group names, so it can be stored
    // only now.
    store->setValue(group + QStringLiteral("/MapList"), children);
    *parentMapList += group + QLatin1Char(',');
}

bool IfEmap::readMapItem(EmapMapNode* node, int parentType, const QString& group, QSettings* store, int levelOffset,
                         int serverNumber) {
    // A store may list a group below itself or many times over: each group is read once per reading.
    const QString groupKey = store == nullptr ? QString() : store->fileName() + QLatin1Char('\n') + group;
    if (node == nullptr || store == nullptr || readDepth_ >= kMaxMapDepth || groupsRead_.contains(groupKey)) {
        return false;
    }
    // The file name is part of the key because the main store and the recorders' stores can each
    // have a "MAP1". Marking the group before its children are read is what stops a list that
    // leads back to it.
    groupsRead_.insert(groupKey);
    EmapMapData& map = node->map;
    map = EmapMapData();
    node->children.clear();
    map.ID = store->value(group + QStringLiteral("/ID")).toInt();
    map.Type = store->value(group + QStringLiteral("/Type")).toInt();
    // ServerID is a position in the connection manager's list, so for a recorder's store the
    // caller's number replaces the stored one.
    map.ServerID = serverNumber != -1 ? serverNumber : store->value(group + QStringLiteral("/ServerID")).toInt();
    map.ServerUID = QUuid::fromString(store->value(group + QStringLiteral("/ServerUID")).toString());
    map.SubID = store->value(group + QStringLiteral("/SubID")).toInt();
    map.Name = store->value(group + QStringLiteral("/Name")).toString();
    map.Level = store->value(group + QStringLiteral("/Level")).toInt() + levelOffset;
    map.LastChildID = store->value(group + QStringLiteral("/LastChildID")).toInt();
    map.Path = store->value(group + QStringLiteral("/Path")).toString();
    map.Icons = EmapStoreText::readIconRecords(store->value(group + QStringLiteral("/IconList")).toString(),
                                               store->value(group + QStringLiteral("/IconCount")).toInt(),
                                               serverNumber);
    const QStringList children = EmapStoreText::listItems(store->value(group + QStringLiteral("/MapList")).toString());
    // Counts until this call returns, also across the step into a recorder's store, so the depth
    // limit holds for the whole tree.
    const EmapReadDepth depth(readDepth_);
    if (map.Type == EmapItemData::kRecorderMap && parentType == EmapItemData::kLocalMap) {
        // Without a recorder id the root cannot be tied to a recorder, and the caller drops the
        // node.
        if (map.ServerUID.isNull()) {
            return false;
        }
        // The result is not needed: a recorder with no stored maps still appears, as a root
        // without children.
        readDvrMapSetting(node, false);
        return true;
    }
    readChildMaps(node, children, store, 0, -1);
    return true;
}

void IfEmap::readChildMaps(EmapMapNode* node, const QStringList& groups, QSettings* store, int levelOffset,
                           int serverNumber) {
    for (const QString& group : groups) {
        EmapMapNode child;
        // The parent's type goes along because it decides whether a recorder map is a root or a
        // sub-map.
        if (readMapItem(&child, node->map.Type, group, store, levelOffset, serverNumber)) {
            node->children.append(child);
        }
    }
}

// Writes the children of a recorder's root as the first level of its own store; the root itself
// stays in the main store. False keeps the caller from uploading the set.
bool IfEmap::writeDvrMapSetting(const EmapMapNode& root) {
    const QString storePath = dvrStorePath(root.map.ServerID);
    if (keptInPlace_.contains(storePath)) {
        qDebug() << "IfEmap::writeDvrMapSetting: the damaged store is not written over" << storePath;
        recorderStoresWritten_ = false;
        return false;
    }
    QDir().mkpath(dvrFolder(root.map.ServerID));
    const auto store = openDvrStore(root.map.ServerID);
    store->setValue(QStringLiteral("EMAP_INFO/MapCount"), root.children.size());
    // The -1 clears the whole device index, and the item passed is ignored. It has to come before
    // the maps, which enter their devices again; otherwise devices taken off a map would still
    // point to it.
    writeDeviceMapIndex(EmapItemData(), store.get(), -1);
    QString list;
    for (const EmapMapNode& child : root.children) {
        writeMapItem(child, root.map.Type, QStringLiteral("MAP"), &list, store.get(), -1);
    }
    if (!list.isEmpty()) {
        store->setValue(QStringLiteral("EMAP_INFO/MapList"), list);
    }
    // The store has to be on disk before this returns true, because uploadEmap() packs the files
    // of the folder.
    if (!writeSettingsOut(*store)) {
        qDebug() << "IfEmap::writeDvrMapSetting: the store could not be written" << storePath;
        recorderStoresWritten_ = false;
        return false;
    }
    return true;
}

bool IfEmap::readDvrMapSetting(EmapMapNode* root, bool copyDefault) {
    if (root == nullptr) {
        return false;
    }
    const QString storePath = dvrStorePath(root->map.ServerID);
    // Comes before the emptiness test: a damaged store that was moved away leaves its path empty,
    // so the default store can be copied there.
    setAsideIfDamaged(storePath);
    if (copyDefault && isEmptyEmapStore(storePath)) {
        QDir().mkpath(dvrFolder(root->map.ServerID));
        QFile::copy(QDir::currentPath() + QStringLiteral("/emap.ini"), storePath);
    }
    const auto store = openDvrStore(root->map.ServerID);
    const QStringList groups = EmapStoreText::listItems(store->value(QStringLiteral("EMAP_INFO/MapList")).toString());
    root->children.clear();
    if (store->value(QStringLiteral("EMAP_INFO/MapCount")).toInt() <= 0) {
        return false;
    }
    // Only an outermost reading starts afresh. Inside loadEmapSetting() the depth is already above
    // 0, and clearing here would forget the groups read so far.
    if (readDepth_ == 0) {
        groupsRead_.clear();
    }
    const EmapReadDepth depth(readDepth_);
    // First-level maps are stored with Level 0 and get their place in the tree back here: under a
    // root of level 1 they become level 2. Deeper maps are stored with their full level and need
    // no offset.
    readChildMaps(root, groups, store.get(), root->map.Level + 1, root->map.ServerID);
    return true;
}

void IfEmap::writeDeviceMapIndex(const EmapItemData& icon, QSettings* store, int mapId) {
    if (store == nullptr) {
        return;
    }
    if (mapId == -1) {
        for (const QString& group : kEmapDeviceIndexGroups) {
            store->remove(group);
        }
        return;
    }
    // Kinds without a key, the maps and the recorder, are not entered.
    const QString key = EmapItemKinds::deviceIndexKey(icon);
    if (!key.isEmpty()) {
        store->setValue(key, mapId);
    }
}

QString IfEmap::deviceMapIndex(const EmapItemData& device, QSettings* store) {
    const QString key = EmapItemKinds::deviceIndexKey(device);
    return key.isEmpty() || store == nullptr ? QString() : store->value(key).toString();
}

// Transfers.

bool IfEmap::transferPathFits() const {
    // Measured in UTF-8 bytes, as copied into the field, and strictly smaller to leave room for
    // the terminating zero.
    return emapFolder_.toUtf8().size() < KYV_TOOL_PATH_TEXT_SIZE;
}

int IfEmap::runRequest(const QUuid& dvr, int op, int service, int id, intptr_t param1, intptr_t param2) {
    IfCommand command(dvr, op, service, id, param1, param2, this);
    facade_->executeCommand(&command, 0);
    return command.result;
}

bool IfEmap::downloadEmap(const QUuid& dvr) {
    // The wait below runs the event loop, so a second call can arrive while the first is still in
    // progress; the flag turns it away.
    if (downloadBusy_ || dvr.isNull() || manager_ == nullptr) {
        return false;
    }
    const int number = manager_->getIndexByUUID(dvr);
    if (number == -1 || !transferPathFits()) {
        return false;
    }
    downloadBusy_ = true;
    const QString folder = dvrFolder(number);
    QDir().mkpath(folder);
    // This target and the request below are passed by address, so they are kept in this function's
    // frame through the wait.
    ToolDownloadTarget target;
    copyEmapPathText(target.folder, emapFolder_.toUtf8());
    copyEmapPathText(target.fileName, QByteArray(kEmapArchiveName));
    ToolDownloadRequest request;
    std::memset(&request, 0, sizeof(request));
    request.kind = kEmapDownloadKind;
    // Cleared before the requests go: an answer reported on this thread arrives inside them.
    downloadFinished_ = false;
    downloadSucceeded_ = false;
    // Hands over this object's address, the value onReceiveToolServiceNotify() looks for to tell
    // its own notices from others.
    runRequest(dvr, kOpGet, kEmapToolService, KYVOPT_TOOL_SET_NOTIFY_CODE, 0, reinterpret_cast<intptr_t>(this));
    runRequest(dvr, kOpGet, kEmapToolService, KYVOPT_TOOL_DOWNLOAD, reinterpret_cast<intptr_t>(&target),
               reinterpret_cast<intptr_t>(&request));
    // Input goes off because the wait handles events, and the user's clicks would otherwise be
    // acted on in the middle of the transfer.
    switchInput(false);
    waitForDownload();
    switchInput(true);
    // Unpacking is tried only after a reported success, so a failed or timed-out download leaves
    // the recorder's folder as it was. The archive is removed in either case.
    const bool replaced = downloadSucceeded_ && EmapArchive().unpackArchive(archivePath(), folder);
    QFile::remove(archivePath());
    downloadBusy_ = false;
    return replaced;
}

void IfEmap::waitForDownload() {
    std::chrono::milliseconds budget = downloadBudget_;
    // A budget of 1000 ms with steps of 100 ms gives at most ten rounds; time spent handling
    // events is not counted. Events run after each sleep, so a queued notice that arrives during
    // the last step is still seen.
    while (!downloadFinished_ && budget.count() > 0) {
        msleep(static_cast<unsigned long>(downloadStep_.count()));
        budget -= downloadStep_;
        QCoreApplication::processEvents();
    }
}

void IfEmap::switchInput(bool on) {
    // The signal goes out even without a GUI application; just the cursor is skipped then.
    emit inputSwitchRequested(on);
    if (qGuiApp == nullptr) {
        return;
    }
    if (on) {
        QGuiApplication::restoreOverrideCursor();
    } else {
        // Override cursors are stacked, so each switch off needs one switch on.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

bool IfEmap::uploadEmap(const QUuid& dvr) {
    if (dvr.isNull() || manager_ == nullptr) {
        return false;
    }
    const int number = manager_->getIndexByUUID(dvr);
    // The position names the folder to pack, and the connection is tested before the work of
    // packing.
    if (number == -1 || !manager_->getDvrConnectionInfoByUUID(dvr).connected || !transferPathFits()) {
        return false;
    }
    if (!EmapArchive().packTarArchive(archivePath(), dvrFolder(number))) {
        return false;
    }
    ToolDownloadTarget target;
    copyEmapPathText(target.folder, emapFolder_.toUtf8());
    copyEmapPathText(target.fileName, QByteArray(kEmapArchiveName));
    // The archive stays in the folder after this call; the next packing or download removes it.
    return runRequest(dvr, kOpGet, kEmapToolService, KYVOPT_TOOL_UPLOAD_ASYNC, reinterpret_cast<intptr_t>(&target),
                      reinterpret_cast<intptr_t>(kEmapUploadPartName)) == 1;
}

void IfEmap::resetDvrAlarm(const QUuid& dvr) {
    if (!dvr.isNull() && manager_ != nullptr) {
        runRequest(dvr, kOpControl, kEmapAlarmService, KYVOPT_ALARM_MESSAGE_RESET, 0, 0);
    }
}

int IfEmap::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) {
    if (manager_ == nullptr) {
        return 0;
    }
    return executeOnService(recorder, op, service, id, param1, param2);
}

// The step must be above zero, or the budget would never shrink and a missing answer would keep
// the wait going. A budget of zero means no wait at all.
void IfEmap::setDownloadWait(std::chrono::milliseconds step, std::chrono::milliseconds budget) {
    downloadStep_ = step;
    downloadBudget_ = budget;
}

void IfEmap::onReceiveToolServiceNotify(QUuid dvr, KyvCode code, void* data, void* param) {
    Q_UNUSED(dvr)
    Q_UNUSED(param)
    // Progress carries its text as data; the end of an upload is no answer to a download.
    if (data != this || code == KYVCODE_M_TOOL_DOWNLOAD_PROGRESS || code == KYVCODE_M_TOOL_UPLOAD_COMPLETE ||
        code == KYVCODE_M_TOOL_UPGRADE_ABORT) {
        return;
    }
    // Set before downloadFinished_, which ends the wait and lets downloadEmap() read the outcome.
    // Any other code that gets this far ends the wait as a failure.
    downloadSucceeded_ = code == KYVCODE_M_TOOL_DOWNLOAD_COMPLETE;
    qDebug() << "get stopDownloadTimer" << code;
    downloadFinished_ = true;
}

void IfEmap::onDownloadTimeout() {
    // downloadSucceeded_ keeps the false set at the start of the download, so running out of time
    // counts as a failure.
    downloadFinished_ = true;
}
