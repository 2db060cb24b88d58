#pragma once

#include <QList>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <memory>

#include "KyvCode.h"
#include "core/IfBase.h"
#include "interface/emap/EmapDvrData.h"
#include "interface/emap/EmapMapNode.h"

class DVRConnectManager;
class IfCommandFacade;

// The e-map's store and its transfers: the map tree with pictures and icons, the frame's recorder entries and,
// per recorder, the map set that the recorder keeps too, in INI files under "<data folder>/emap"; the set of
// a recorder travels to and from it as a tar archive through its tool service. A thread object that is never
// started: the e-map frame owns one and calls everything on the GUI thread, where the wait of a download also
// runs. Stores and archives may come from a recorder: their names are checked before they name a file.
class IfEmap : public QThread, public IfBase {
    Q_OBJECT
public:
    // The parent type with which the readers take a top-level map (the writers take kLocalMap).
    static constexpr int kNoParent = -1;

    // The process-wide connection manager.
    explicit IfEmap(QObject* parent = nullptr);
    // The given manager; null makes every recorder operation fail.
    IfEmap(QObject* parent, DVRConnectManager* manager);
    ~IfEmap() override;

    // "<data folder>/emap" and its main store "<data folder>/emap/emap.ini".
    QString getEmapPath() const { return emapFolder_; }
    QString getEmapIniPath() const;
    // The picture of a map whose parent map has `parentType` (kLocalMap for a top-level map): the map's own
    // file in the e-map folder, or "emapServer<N>/Map<ID>.<suffix>" for a recorder's sub-map. Always inside
    // the e-map folder.
    QString getMapImagePath(const EmapMapData& map, int parentType) const;
    // The store of recorder N, "<e-map folder>/emapServer<N>/emap.ini".
    std::unique_ptr<QSettings> openDvrStore(int serverId) const;

    // Main store.
    // A damaged main store (EmapStoreCheck) is moved aside as "emap.ini.damaged" and noted for the operator
    // (DamagedDataFiles) before anything reads or writes it; true when it was damaged. One that cannot be
    // moved is never written over.
    bool keepDamagedStoreAside();
    bool hasEmapSetting() const;
    // Appends the recorder entries to the two lists and, with `maps`, the top-level maps with their subtrees;
    // true when maps were read.
    bool loadEmapSetting(QList<EmapMapNode>* maps, QList<EmapDvrData>* dvrList, QStringList* serverMapIdList);
    // Writes the recorder entries and, with `maps`, every map. False when a store was not written (a full
    // disk, a damaged store kept in place): such a store is left as it was.
    bool saveEmapSetting(const QList<EmapMapNode>* maps, QList<EmapDvrData>* dvrList,
                         QStringList* serverMapIdList);
    // The recorder entries alone; a null store is the main store. readDvrList returns 1.
    int readDvrList(QList<EmapDvrData>* dvrList, QStringList* serverMapIdList, QSettings* store);
    void writeDvrList(QList<EmapDvrData>* dvrList, QStringList* serverMapIdList, QSettings* store);

    // Maps. `parentType` is the Type of the parent map, kLocalMap for a top-level map. writeMapItem writes the
    // map and, unless it is a recorder root, its subtree, and appends its group and "," to the list;
    // `parentNumber` is -1 for the sub-maps directly under a recorder root.
    void writeMapItem(const EmapMapNode& node, int parentType, const QString& prefix, QString* parentMapList,
                      QSettings* store, int parentNumber);
    // Fills the node from one map group and reads its subtree; false when the map cannot stand (a recorder
    // root without a recorder), and then the caller drops it.
    bool readMapItem(EmapMapNode* node, int parentType, const QString& group, QSettings* store, int levelOffset,
                     int serverNumber);
    // The sub-maps under a recorder root, in the recorder's store; false when the store was not written.
    bool writeDvrMapSetting(const EmapMapNode& root);
    // Replaces the root's children by the recorder store's sub-maps; true when it lists maps. A damaged store
    // is set aside first, as the main store is. With `copyDefault`, a missing or empty store is first copied
    // from "emap.ini" of the working folder.
    bool readDvrMapSetting(EmapMapNode* root, bool copyDefault);
    // The device-index key of one device icon, or with `mapId` -1 removal of the four device-index groups.
    void writeDeviceMapIndex(const EmapItemData& icon, QSettings* store, int mapId);
    // Where a device stands, read from the store: the map id text of its device-index key, empty when free.
    static QString deviceMapIndex(const EmapItemData& device, QSettings* store);

    // Kept for the frame's polling: the store keeps no change or alarm state.
    bool isEmapSettingUpdated() const { return false; }
    int isAlarmTriggered(int, int) const { return 0; }
    int isIpcamInputAlarmTriggered(int, int, int) const { return 0; }

    // Transfers. downloadEmap replaces the recorder's folder with the set the recorder holds: true when a
    // complete archive arrived and was unpacked. uploadEmap packs the folder and starts its upload: true
    // when the request was started.
    bool downloadEmap(const QUuid& dvr);
    // From the start of a download to its end, its wait included.
    bool isDownloading() const { return downloadBusy_; }
    bool uploadEmap(const QUuid& dvr);
    void resetDvrAlarm(const QUuid& dvr);
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    // For tests: the download's wait steps and budget.
    void setDownloadWait(std::chrono::milliseconds step, std::chrono::milliseconds budget);

    // Whether writing a recorder root also writes the recorder's store and uploads it.
    bool uploadOnSave = true;

signals:
    // A download's wait switches the client's input off (false) and on again (true) around it, beside the
    // wait cursor; the frame connects it to the main window's enableInput.
    void inputSwitchRequested(bool on);

public slots:
    void onReceiveToolServiceNotify(QUuid dvr, KyvCode code, void* data, void* param);
    void onDownloadTimeout();

private:
    static constexpr std::chrono::milliseconds kDownloadStep{500};
    static constexpr std::chrono::milliseconds kDownloadBudget{20000};

    std::unique_ptr<QSettings> openMainStore() const;
    // Moves a damaged store aside (DamagedDataFiles); true when the store was damaged. A store that could not
    // be moved joins keptInPlace_.
    bool setAsideIfDamaged(const QString& path);
    // `store`, or the main store opened into `own` when it is null.
    QSettings* storeOrMain(QSettings* store, std::unique_ptr<QSettings>& own) const;
    QString dvrFolder(int serverId) const;
    // "<recorder folder>/emap.ini".
    QString dvrStorePath(int serverId) const;
    QString archivePath() const;
    bool transferPathFits() const;
    int runRequest(const QUuid& dvr, int op, int service, int id, intptr_t param1, intptr_t param2);
    void waitForDownload();
    void switchInput(bool on);
    void readChildMaps(EmapMapNode* node, const QStringList& groups, QSettings* store, int levelOffset,
                       int serverNumber);

    QTimer downloadTimer_;
    bool downloadFinished_ = false;
    bool downloadBusy_ = false;
    bool downloadSucceeded_ = false;
    QString emapFolder_;
    DVRConnectManager* manager_ = nullptr;
    std::unique_ptr<IfCommandFacade> facade_;
    std::chrono::milliseconds downloadStep_ = kDownloadStep;
    std::chrono::milliseconds downloadBudget_ = kDownloadBudget;
    // Of the running reading: the groups read so far (file and group) and the nesting of maps.
    QSet<QString> groupsRead_;
    int readDepth_ = 0;
    // Damaged stores that could not be moved aside: never written.
    QSet<QString> keptInPlace_;
    // Of the running save: every recorder store it wrote was written.
    bool recorderStoresWritten_ = true;
};
