#pragma once

#include <QFrame>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QUuid>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/emap/EmapDvrData.h"
#include "interface/emap/EmapMapData.h"
#include "interface/emap/IfEmap.h"

class DVRConnectManager;
class QTreeWidgetItem;
class QDragEnterEvent;
class QDropEvent;
class UiBaseWidget;
class UiEmapIcon;
class UiEmapTreeWidget;

namespace Ui {
class UiEmap;
}

// The e-map panel's content: the map area with the displayed map and its icons, the map tree and, while
// editing, the resource tree. Three layouts: 0 wide view (the panel floats as a window), 1 compact view
// (docked in the main window), 2 edit (entered by "Edit", left by "OK" or "Cancel"). The main window builds
// it, connects its signals and slots and deletes it with the panel. GUI thread only; the tool-service events
// it relays reach the store on this thread.
class UiEmap : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWideView = 0;
    static constexpr int kCompactView = 1;
    static constexpr int kEditMode = 2;

    // `parent`: the panel's content area; `notifier`: the main window, whose receiveToolServiceNotify the
    // frame relays to its store.
    UiEmap(QWidget* parent, QObject* notifier);
    ~UiEmap() override;
    UiEmap(const UiEmap&) = delete;
    UiEmap& operator=(const UiEmap&) = delete;

    void setFrameMode(int mode);
    int frameMode() const { return mode; }

    // Resolves the map setting dialog's ".old" copies below `folder`: restored over the picture they kept, or
    // deleted. Clears `modified`.
    void resolveOldFiles(const QString& folder, bool restore);
    void clearEmap();
    void initEmap();

    void buildMapTree();
    void buildResourceTree();
    // The top-level recorder entries of the resource tree, one per recorder of the connection manager; keeps
    // `dvrList`, `serverMapIdList` and `alarmFlags` as long as that list and clears every alarm flag.
    void fillResourceRecorders();
    // Deletes the recorder entries first (a recorder was added).
    void refillResourceRecorders();
    // The cameras, IP-camera sensors and relays and the recorder's own sensors and relays below recorder
    // entry `recorderIndex`, marked as the recorder's store says.
    void fillRecorderResources(int recorderIndex);
    void refreshRecorderResources(const QUuid& recorder);
    // Shows the entries that may go onto `map`, whose item has `parentItem` as parent: whole recorders on a
    // local map, the recorder's own devices on its recorder map.
    void updateResourceTree(const EmapMapData* map, QTreeWidgetItem* parentItem);
    // Marks the entries below a recorder entry again from their placement texts, once per change of the
    // displayed map's parent.
    void refreshResourceChildren(QTreeWidgetItem* recorderEntry);
    // Frees the resource entry of a removed device icon; nothing for an item outside the tree.
    void releaseResourceItem(const EmapItemData* item);
    // The dot-separated rows from the top of the tree down to `item`, with `tail` after a "." when given.
    QString getMapNumber(const QTreeWidgetItem* item, const QString& tail) const;

    void loadMapImage();
    bool showMap(QTreeWidgetItem* previous, QTreeWidgetItem* current);
    void relayoutIcons();
    // Appends a link to a sub-map to `map`'s icons, at the bottom middle of the map or right of the links
    // standing there; with `createIcon` also places its icon.
    void addMapLinkIcon(EmapItemData* link, EmapMapData* map, bool createIcon);
    // Removes the first icon equal to `item`, or every icon with `all`, freeing what it stood for: a
    // recorder's entry, a device's entry, with `item` a link's sub-map. The displayed map's icon list stays
    // as it is.
    void removeIcons(const EmapItemData* item, bool all);
    // Deletes a map item with its subtree, taking its link out of its parent map and freeing the recorders
    // that stood on it; with `displayed` also every icon of the label.
    void deleteMapItem(QTreeWidgetItem* item, bool displayed);
    // Runs the map setting dialog on `map` modally in a framed panel; true when the operator accepted.
    bool openSettingDialog(EmapMapData* map, bool parentIsLocal);
    // Fetches the recorder's map set into children of its recorder map `item`, links them on `map` (with
    // their icons when `createIcons`) and expands the item; false, with the limit's message, when it fails.
    bool importServerMaps(QTreeWidgetItem* item, EmapMapData* map, bool createIcons);
    // Empties a map whose kind changes: its icons, its sub-maps and the icons on the label.
    void clearMapContent(QTreeWidgetItem* item, EmapMapData* map);
    // The map's first icon of the recorder takes its position and name.
    void updateServerInMap(QTreeWidgetItem* mapItem, const EmapDvrData& recorder);
    // Deletes the icons of a recorder, or every icon for the null uuid; the lists stay as they are.
    void removeServerIcons(const QUuid& recorder);
    // Every tick outside the edit mode: the compact view shows the next top-level map holding an alarm every
    // fifth tick, and the icons of alarmed recorders blink.
    void cycleAlarmMaps();
    void flashAlarmIcons();
    // One window at most: a later request shows the new recorder or camera in the same window.
    void openLivePreview(int recorderIndex, int channelCount, int firstChannel);
    // The tool tip of an icon: the sub-map's name for a link, else the camera tree's texts joined by ".".
    QString getIconText(EmapItemData item, const QString& suffix) const;

    // The rights check of "Edit"; the logged-in client user's by default.
    bool (*isAuthorized)(int right);

    int mode = kCompactView;
    bool modified = false;
    bool clearing = false;
    float imageRatio = 0.0F;
    QImage mapImage;
    // The working copy of the displayed map, written back into its item when another map is shown and on
    // "OK".
    EmapMapData currentMap;
    // Per recorder index: its entry, the map number of its recorder map, its alarm flag.
    QList<EmapDvrData> dvrList;
    QStringList serverMapIdList;
    QList<int> alarmFlags;
    int alarmMapMask = 0;
    int currentMapId = 0;
    UiEmapTreeWidget* mapTree = nullptr;
    UiEmapTreeWidget* resourceTree = nullptr;
    QTreeWidgetItem* currentMapItem = nullptr;
    DVRConnectManager* connectManager = nullptr;
    UiBaseWidget* livePreviewWindow = nullptr;
    IfEmap emapStore;
    // The main window's frame callback, handed to every live-preview widget.
    KyvPreviewFrameCallback previewFrameCallback = nullptr;
    // Whether expanding a recorder map fetches its map set again; cleared while the frame itself expands.
    bool downloadOnExpand = true;
    // The displayed map's parent item when the resource entries were last marked again (null at first).
    const QTreeWidgetItem* resourceRefreshParent = nullptr;
    // Of the alarm display: blinking icons are red while the phase is 0; ticks counted modulo 5.
    int flashPhase = 0;
    int cycleCounter = 0;

signals:
    // 1: show the panel docked in the current view's tool area; 2: float it out as a window.
    void sendSwitchEmapMode(int mode);
    void receiveToolServiceNotify(QUuid dvr, KyvCode code, void* data, void* param);
    void stopLivePreview(int value);
    // The store's map-set download switches the main window's input off (false) for its wait and on again.
    void inputSwitchRequested(bool on);

public slots:
    void setWindowStyleChanged(int floating);
    void onReceiveAlarmNotify(QUuid dvr);
    void onReceiveResetAlarmNotify(QUuid dvr);
    void onReceiveDvrAdded();
    void onReceiveDvrDeleted(QUuid dvr);
    void on_btnAdd_clicked();
    void on_btnDel_clicked();
    void on_btnSetting_clicked();
    void on_btnEdit_clicked();
    void on_btnOK_clicked();
    void on_btnCancel_clicked();
    void onIconDoubleClick(EmapItemData item);
    void onIconRightClick(EmapItemData item, QPoint globalPos);
    void onMapItemEdited();
    void onMapItemExpanded(QTreeWidgetItem* item);
    void onMapItemSelectionChanged();
    void onCloseLivePreview();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Held by a handler that goes on with map or resource items after its waits (the setting dialog, a box,
    // the map-set download, the requests that fill the resource tree), which handle events. Recorders removed
    // or added meanwhile are taken in once the last hold ends.
    class MapItemHold {
    public:
        explicit MapItemHold(UiEmap* frame);
        ~MapItemHold();
        MapItemHold(const MapItemHold&) = delete;
        MapItemHold& operator=(const MapItemHold&) = delete;

    private:
        UiEmap* frame_;
    };

    // While a handler holds map items or a map-set download waits, the buttons that change the tree do
    // nothing: the add, the setting and the expansion go on with their items afterwards.
    bool transferWaits() const { return mapItemHolds > 0 || emapStore.isDownloading(); }
    void warn(const QString& text);
    void showDamagedStores();
    void removeIconEntry(const EmapItemData& item);
    bool isRecorderIndex(int index) const;
    void readRecorderMaps(QTreeWidgetItem* item);
    void expandQuietly(QTreeWidgetItem* item);
    void dropRecorderMaps(QTreeWidgetItem* item);
    bool changeMapKind(QTreeWidgetItem* item, const EmapMapData& undo);
    void forgetRecorder(int index, const QUuid& dvr);
    void deleteRecorderMap(QTreeWidgetItem* item);
    void deleteMapKeepingNumbers(QTreeWidgetItem* item, bool displayed);
    void shiftRecorderFolders(int index, int count);
    void renumberRecorders();
    void sizeMapArea();
    void addDefaultMaps();
    void copyDefaultPicture(const QString& path) const;
    void arrangeWideOrEdit(int mode);
    void arrangeCompact();
    void paintMapArea();
    bool filterEditEvent(QObject* watched, QEvent* event);
    void acceptDragEnter(QDragEnterEvent* event) const;
    void dropOnMap(QDropEvent* event);
    QPoint canvasPosition(const QPoint& at) const;
    void placeRecorder(const EmapItemData& recorder);
    UiEmapIcon* newIcon(const EmapItemData& item, const QPoint& at);
    void freeRecorder(int recorderIndex);
    void deleteSubMap(int mapId);
    void takeOutOfParentMap(const EmapMapData& map, QTreeWidgetItem* parent);

    int mapItemHolds = 0;
    QList<QUuid> recordersRemovedMeanwhile;
    bool recorderAddedMeanwhile = false;
    Ui::UiEmap* ui;
};
