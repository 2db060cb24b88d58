// The e-map frame's alarms (a flag per recorder, a bit per top-level map, blinking icons and the cycle
// through alarmed maps in the compact view), the icons' menu and the live preview window.
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "emap/DeviceChannelCount.h"
#include "emap/EmapItemMatch.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiLivePreview.h"
#include "widgets/UiBaseWidget.h"

#include "ui_UiEmap.h"

namespace {

constexpr int kTopLevelMapCount = 8;
constexpr int kCycleTicks = 5;
constexpr int kPreviewTitleButtons = 8;
constexpr int kMenuShift = 10;

void blink(UiEmapIcon* icon, bool on, int phase) {
    if (on) {
        icon->setChecked(phase == 0);
    }
}

} // namespace

// The recorder gets its flag even when it stands on no map. The map bit needs either a map that
// holds its icon or a recorder map of its own, and a recorder with only the latter counts for
// top-level map 0, since an empty number converts to 0.
void UiEmap::onReceiveAlarmNotify(QUuid dvr) {
    if (connectManager == nullptr) {
        return;
    }
    const int index = connectManager->getIndexByUUID(dvr);
    if (index < 0) {
        return;
    }
    if (index < dvrList.size() && index < serverMapIdList.size() &&
        (!dvrList[index].ParentMap.isEmpty() || !serverMapIdList[index].isEmpty())) {
        // A number that is no plain integer ("3.1") counts as 0.
        const int map = dvrList[index].ParentMap.toInt();
        // Map number 2 sets bit 2 and so adds 4 to the mask. The unsigned remainder keeps the
        // shift between 0 and 31, even for a negative number.
        alarmMapMask |= static_cast<int>(1U << (static_cast<unsigned>(map) % 32U));
    }
    if (index < alarmFlags.size()) {
        alarmFlags[index] = 1;
    }
}

void UiEmap::onReceiveResetAlarmNotify(QUuid dvr) {
    if (connectManager == nullptr) {
        return;
    }
    // The null uuid resets everything. A single recorder's reset clears only its flag: a map bit
    // is not tied to one recorder, so it stays.
    if (dvr.isNull()) {
        alarmMapMask = 0;
        alarmFlags.fill(0);
        return;
    }
    const int index = connectManager->getIndexByUUID(dvr);
    if (index >= 0 && index < alarmFlags.size()) {
        alarmFlags[index] = 0;
    }
}

void UiEmap::flashAlarmIcons() {
    // Leaving here also leaves `flashPhase` as it was, so blinking resumes in the phase where it
    // stopped.
    if (!isVisible() || (!emapStore.isEmapSettingUpdated() && alarmMapMask == 0)) {
        return;
    }
    for (UiEmapIcon* icon : ui->labelMap->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly)) {
        const EmapItemData& item = icon->itemData;
        const int server = item.ServerID;
        switch (item.Type) {
        case EmapItemData::kRecorderMap:
        case EmapItemData::kLocalMap:
        case EmapItemData::kRecorder:
            // `alarmFlags` is indexed by recorder, and a link to a local sub-map carries ServerID
            // -1 from on_btnAdd_clicked, so the range check passes over such links.
            if (currentMap.Type == EmapItemData::kLocalMap && server >= 0 && server < alarmFlags.size()) {
                if (alarmFlags[server] >= 1) {
                    blink(icon, true, flashPhase);
                } else {
                    // Puts the normal picture back once the flag is cleared; an icon whose alarm
                    // was reset during the red phase would otherwise stay red.
                    icon->setChecked(false);
                }
            }
            break;
        // Device icons ask the store on each tick instead of reading `alarmFlags`, so they do not
        // depend on the kind of the displayed map.
        case EmapItemData::kCamera:
        case EmapItemData::kIpCamera:
            blink(icon, emapStore.isAlarmTriggered(server, item.ID) != 0, flashPhase);
            break;
        case EmapItemData::kSensor:
            blink(icon, emapStore.isAlarmTriggered(server, item.SubID) != 0, flashPhase);
            break;
        case EmapItemData::kIpCameraSensor:
            blink(icon, emapStore.isIpcamInputAlarmTriggered(server, item.ID, item.SubID) != 0, flashPhase);
            break;
        default:
            break;
        }
    }
    // Flipped once after the loop, so that all icons change together.
    flashPhase = flashPhase == 0 ? 1 : 0;
}

void UiEmap::cycleAlarmMaps() {
    // The counter runs 1, 2, 3, 4, 0, and only the value 1 passes the next check.
    cycleCounter = (cycleCounter + 1) % kCycleTicks;
    if (mode != kCompactView || cycleCounter != 1 || alarmMapMask == 0) {
        return;
    }
    const int shown = currentMapId;
    // The search starts behind the displayed map and wraps after 7. With map 6 shown and bits 1
    // and 2 set it looks at 7, 0 and 1 and stops at 1. When only the displayed map's bit is set,
    // the eighth step comes back to it and nothing changes.
    int next = (shown + 1) % kTopLevelMapCount;
    for (int tries = 0; tries < kTopLevelMapCount; ++tries) {
        if (next >= 0 && (alarmMapMask & (1 << next)) != 0) {
            break;
        }
        next = (next + 1) % kTopLevelMapCount;
    }
    if (next != shown && next >= 0 && next < mapTree->topLevelItemCount()) {
        QTreeWidgetItem* item = mapTree->topLevelItem(next);
        // An expansion set off by the selection must not fetch a recorder's map set from here.
        downloadOnExpand = false;
        mapTree->setCurrentItem(item);
        downloadOnExpand = true;
        // The selection change may already have displayed the map; showMap runs only when it has
        // not.
        if (currentMapItem != item) {
            showMap(currentMapItem, item);
        }
    }
    // Also reached when the alarmed map is the displayed one already, so a hidden panel still
    // comes up.
    if (!isVisible()) {
        emit sendSwitchEmapMode(1);
    }
}

void UiEmap::onIconRightClick(EmapItemData item, QPoint globalPos) {
    if (mode == kCompactView ||
        (currentMap.Type == EmapItemData::kRecorderMap && item.Type == EmapItemData::kRecorderMap)) {
        return;
    }
    QMenu menu(this);
    QAction* remove = nullptr;
    QAction* reset = nullptr;
    QAction* recorderPreview = nullptr;
    QAction* cameraPreview = nullptr;
    if (mode == kEditMode) {
        remove = menu.addAction(tr("Remove"));
    } else if (item.Type == EmapItemData::kRecorder) {
        reset = menu.addAction(tr("Reset NVR Alarm"));
        menu.addSeparator();
        recorderPreview = menu.addAction(tr("Live NVR Preview"));
    } else if (item.Type == EmapItemData::kCamera || item.Type == EmapItemData::kIpCamera) {
        cameraPreview = menu.addAction(tr("Live Camera Preview"));
    }
    // Outside the edit mode a map link gets no entry, and an empty menu is not opened.
    if (menu.isEmpty()) {
        return;
    }
    // exec handles events until the menu closes and returns null when it is dismissed. Actions
    // that were not added are still null, so after the check below they cannot match `chosen`.
    const QAction* chosen = menu.exec(QPoint(globalPos.x() + kMenuShift, globalPos.y()));
    if (chosen == nullptr) {
        return;
    }
    if (chosen == remove) {
        removeIconEntry(item);
    } else if (chosen == reset) {
        emapStore.resetDvrAlarm(item.ServerUID);
        onReceiveResetAlarmNotify(item.ServerUID);
    } else if (chosen == recorderPreview) {
        openLivePreview(item.ServerID, getDeviceChannelCount(item.ServerID), 0);
    } else if (chosen == cameraPreview) {
        openLivePreview(item.ServerID, 1, item.ID);
    }
}

// `item` must not refer to an element of `currentMap.Icons`, because it is used again after the
// removal. The menu handler passes its own copy, which also outlives the icon.
void UiEmap::removeIconEntry(const EmapItemData& item) {
    for (int i = 0; i < currentMap.Icons.size(); ++i) {
        if (isSameEmapItem(currentMap.Icons[i], item)) {
            currentMap.Icons.removeAt(i);
            break;
        }
    }
    // removeIcons leaves the displayed map's list alone, hence the loop above; otherwise the
    // working copy would carry the entry back into the tree.
    removeIcons(&item, false);
}

void UiEmap::openLivePreview(int recorderIndex, int channelCount, int firstChannel) {
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow == nullptr || connectManager == nullptr) {
        return;
    }
    const QUuid recorder = connectManager->getDVRIdByIndex(recorderIndex);
    // An open window is reused, so the connections below are made once per window.
    if (livePreviewWindow != nullptr) {
        if (auto* preview = qobject_cast<UiLivePreview*>(livePreviewWindow->getContentWidget())) {
            preview->setDevice(recorder, recorderIndex, channelCount, firstChannel);
        }
        livePreviewWindow->show();
        return;
    }
    // indexOf gives -1 for a screen that is not in the list; the window then gets screen 0.
    const int screen = static_cast<int>(QGuiApplication::screens().indexOf(mainWindow->screen()));
    livePreviewWindow = new UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Live Preview")),
                                         kPreviewTitleButtons, false, std::max(screen, 0));
    auto* preview = new UiLivePreview(recorder, connectManager->getIndexByUUID(recorder), channelCount,
                                      firstChannel, previewFrameCallback, livePreviewWindow);
    livePreviewWindow->setContentWidget(preview);
    // Closing the window deletes it because of WA_DeleteOnClose, and this signal is how the frame
    // learns that its pointer no longer holds.
    connect(livePreviewWindow, &QObject::destroyed, this, &UiEmap::onCloseLivePreview);
    connect(preview, &UiLivePreview::stopLivePreview, this, &UiEmap::stopLivePreview);
    // The main window is known here only as a QMainWindow, so its signals are connected by name
    // and checked at run time. Queued delivery runs the slots from the event loop, not inside the
    // emitting call.
    connect(mainWindow, SIGNAL(cameraTreeUpdate(QUuid)), preview, SLOT(onReceiveDvrConnected(QUuid)),
            Qt::QueuedConnection);
    connect(mainWindow, SIGNAL(previewStreamError(int)), preview, SLOT(onReceivePreviewStreamError(int)),
            Qt::QueuedConnection);
    livePreviewWindow->setAttribute(Qt::WA_DeleteOnClose);
    livePreviewWindow->setFrameWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    emit stopLivePreview(0);
    // Three quarters of the frame, divided first: a width of 1001 gives 250 * 3 = 750.
    const int width = (this->width() / 4) * 3;
    const int height = (this->height() / 4) * 3;
    livePreviewWindow->resize(width, height);
    livePreviewWindow->move((mainWindow->width() - width) / 2, (mainWindow->height() - height) / 2);
    livePreviewWindow->show();
}
