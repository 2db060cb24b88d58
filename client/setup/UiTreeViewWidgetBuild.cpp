// Building the tree: the recorder nodes with their fixed children, their camera, alarm and user lists, and
// the rights of the recorder account that decide which branches are enabled.
#include "setup/UiTreeViewWidget.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>
#include <QTreeView>

#include <chrono>

#include "core/DVRConnectManager.h"
#include "core/FixedTextField.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfUserSetting.h"
#include "setup/UiSetupTreeModel.h"
#include "ui_UiTreeViewWidget.h"

namespace {

constexpr int kSuccess = 1;
// The device time-out: the longest the manager's start is waited for.
constexpr std::chrono::seconds kManagerStartWait(60);
constexpr unsigned long kManagerStartPollMilliseconds = 10;

// The rights words of a recorder's five branches, then of the recording schedule within its schedule branch.
constexpr int kSystemWord = 0;
constexpr int kCameraWord = 1;
constexpr int kAlarmWord = 2;
constexpr int kUserWord = 3;
constexpr int kScheduleWord = 4;
constexpr int kRecordWord = 11;

// Any kind but the camera and alarm lists falls to the user page, so only the three list kinds may
// be passed. listChildKind must pair with it case by case, or a child would open another kind's
// page.
const char* listChildPage(SetupNodeKind listKind) {
    switch (listKind) {
    case SetupNodeKind::CameraManagement: return "UiCameraSettingForm";
    case SetupNodeKind::AlarmSetting: return "UiAlarmSettingForm";
    default: return "UiUserSettingForm";
    }
}

SetupNodeKind listChildKind(SetupNodeKind listKind) {
    switch (listKind) {
    case SetupNodeKind::CameraManagement: return SetupNodeKind::Camera;
    case SetupNodeKind::AlarmSetting: return SetupNodeKind::Alarm;
    default: return SetupNodeKind::User;
    }
}

} // namespace

// No append is made here: the parent is handed to the new node and asked for its device, and the
// caller still has to append the node, directly or through the model. A null `pageKey` gives a
// node without a page, for which enterNode shows nothing new.
SetupTreeItem* UiTreeViewWidget::makeNode(SetupTreeItem* parent, const QString& text, SetupNodeKind kind,
                                          const char* pageKey, const QIcon* icon) {
    auto* node = new SetupTreeItem({text}, parent);
    node->setKind(kind);
    node->setPage(pageKey == nullptr ? nullptr : page(pageKey));
    node->setIcon(icon);
    // The device is copied at this moment, not followed later, so a recorder node needs its own id
    // before its children are made.
    node->setDevice(parent == nullptr ? QUuid() : parent->device());
    return node;
}

SetupTreeItem* UiTreeViewWidget::makeListChild(SetupTreeItem* listNode) {
    return makeNode(listNode, QString(), listChildKind(listNode->kind()), listChildPage(listNode->kind()),
                    listNode->icon());
}

// Builds the fixed top nodes first, then one node for each listed recorder, and connects to the
// manager last. A recorder reported by deviceAdded after that is checked against the nodes already
// there, so it gets no second one.
SetupTreeItem* UiTreeViewWidget::initCMSTree() {
    rootItem_ = makeNode(nullptr, tr("Setting"), SetupNodeKind::Root, nullptr, nullptr);
    model_ = new UiSetupTreeModel(rootItem_, nullptr);
    cmsItem_ = makeNode(rootItem_, tr("CMS Setting"), SetupNodeKind::CmsSetting, "UiVadEdazaFrame", &icons_.cmsSetting);
    model_->appendChild(rootItem_, cmsItem_);
    // This parent of the recorders has the kind Recorder too but a null device, so the kind alone
    // does not tell it from a recorder's own node.
    nvrItem_ = makeNode(cmsItem_, tr("NVR Management"), SetupNodeKind::Recorder, "UiNVRManagementForm",
                        &icons_.nvrManagement);
    model_->appendChild(cmsItem_, nvrItem_);

    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return rootItem_;
    }
    DVRConnectManager::returnInstance();
    qDebug("UiTreeViewWidget::initCMSTree begin wait \n");
    waitForManagerStart(manager);
    qDebug("UiTreeViewWidget::initCMSTree end wait \n");
    connectionList_ = manager->getDvrConnectionInfoList();
    for (const DvrConnectionInfo& entry : connectionList_) {
        addRecorderNode(entry.servername, entry.dvrId, entry.connected);
    }
    connectManager(manager);
    return rootItem_;
}

// Sleeps in the calling thread without running an event loop, so nothing queued for that thread is
// handled until the start ends or the deadline passes. The caller is not told which of the two
// ended the wait.
void UiTreeViewWidget::waitForManagerStart(DVRConnectManager* manager) {
    const QDeadlineTimer deadline(kManagerStartWait);
    while (!manager->isInitFinished() && !deadline.hasExpired()) {
        QThread::msleep(kManagerStartPollMilliseconds);
    }
}

// The handles are kept so that closing can cut exactly these links. deviceRemoved and
// deviceRemovedINI share one slot; if both come for a recorder, the second finds no node and does
// nothing.
void UiTreeViewWidget::connectManager(DVRConnectManager* manager) {
    using M = DVRConnectManager;
    using W = UiTreeViewWidget;
    managerConnections_ = {
        connect(manager, &M::deviceAdded, this, &W::deviceAdded),
        connect(manager, &M::deviceRemoved, this, &W::deviceRemoved),
        connect(manager, &M::deviceRemovedINI, this, &W::deviceRemoved),
        connect(manager, &M::deviceRemoving, this, &W::deviceRemoving),
        connect(manager, &M::deviceDisconnecting, this, &W::deviceDisconnedtedHandle),
        connect(manager, &M::deviceConnected, this, &W::deviceConnectedHandle),
        connect(manager, &M::terminatingThread, this, &W::closing),
    };
}

void UiTreeViewWidget::refreshConnectionList() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    connectionList_ = manager->getDvrConnectionInfoList();
}

// The branches, rights and lists are set up while the node is still outside the model, so the view
// receives a finished recorder row in one step.
void UiTreeViewWidget::addRecorderNode(const QString& name, const QUuid& recorder, bool connected) {
    SetupTreeItem* node = makeNode(nvrItem_, name, SetupNodeKind::Recorder, "UiSystemInformationForm",
                                   &icons_.recorder);
    // Replaces the null device taken from nvrItem_. Set after appendRecorderChildren, it would
    // come too late: the branches would carry the null id, and the list requests, which use the
    // node's device, would name no recorder.
    node->setDevice(recorder);
    appendRecorderChildren(node);
    applyRecorderRights(node, recorder, connected);
    model_->appendChild(nvrItem_, node);
}

// Children are appended straight to the nodes, since the recorder is not in the model yet. Their
// order is also an address: the pages ask for a child by its row, so child 1 of System Setting is
// Network.
void UiTreeViewWidget::appendRecorderChildren(SetupTreeItem* recorderNode) {
    SetupTreeItem* system = makeNode(recorderNode, tr("System Setting"), SetupNodeKind::SystemSetting,
                                     "UiSystemSettingForm", &icons_.system);
    system->appendChild(makeNode(system, tr("System Configuration"), SetupNodeKind::SystemConfiguration,
                                 "UiSystemConfigurationForm", &icons_.system));
    system->appendChild(
        makeNode(system, tr("Network"), SetupNodeKind::Network, "UiNetworkSettingForm", &icons_.system));
    system->appendChild(
        makeNode(system, tr("Storage"), SetupNodeKind::Storage, "UiSystemStroageSettingForm", &icons_.system));
    system->appendChild(makeNode(system, tr("Hardware Device"), SetupNodeKind::HardwareDevice,
                                 "UiSystemHardwareDeviceForm", &icons_.system));
    recorderNode->appendChild(system);
    recorderNode->appendChild(makeNode(recorderNode, tr("Camera Management"), SetupNodeKind::CameraManagement,
                                       "UiCameraStatusForm", &icons_.camera));
    recorderNode->appendChild(makeNode(recorderNode, tr("Alarm Setting"), SetupNodeKind::AlarmSetting,
                                       "UiAlarmStatusForm", &icons_.alarm));
    recorderNode->appendChild(makeNode(recorderNode, tr("User Setting"), SetupNodeKind::UserSetting,
                                       "UiUserStatusForm", &icons_.user));
    recorderNode->appendChild(makeScheduleBranch(recorderNode));
}

// The recording and alarm schedules come first and second: the overview's rows and the schedule pages' requests
// count on those places.
SetupTreeItem* UiTreeViewWidget::makeScheduleBranch(SetupTreeItem* recorderNode) {
    SetupTreeItem* schedule = makeNode(recorderNode, tr("Schedule Setting"), SetupNodeKind::ScheduleSetting,
                                       "UiScheduleForm", &icons_.schedule);
    schedule->appendChild(makeNode(schedule, tr("Recording"), SetupNodeKind::RecordingSchedule,
                                   "UiScheduleRecordingForm", &icons_.recording));
    schedule->appendChild(makeNode(schedule, tr("Alarm Setting"), SetupNodeKind::AlarmSchedule,
                                   "UiScheduleAlarmForm", &icons_.schedule));
    schedule->appendChild(makeNode(schedule, tr("Schedule Backup"), SetupNodeKind::BackupSchedule,
                                   "UiSavetideForm", &icons_.schedule));
    return schedule;
}

// A disconnected recorder has just its own node disabled: no right is asked for and the branches
// keep their last state. When connected, the recorder node itself is not enabled here;
// deviceConnectedHandle does that before calling.
void UiTreeViewWidget::applyRecorderRights(SetupTreeItem* recorderNode, const QUuid& recorder, bool connected) {
    if (!connected) {
        recorderNode->setEnabled(false);
        return;
    }
    Rights rights;
    CameraRights cameraRights;
    readRights(recorder, rights, cameraRights);
    // Finds the branch by kind rather than by row and enables it when its word is non-zero. The
    // list is read only for a granted branch: with word 2 at zero the alarm branch is disabled and
    // no alarm list is requested.
    const auto apply = [&](SetupNodeKind kind, int word, void (UiTreeViewWidget::*update)(SetupTreeItem*, bool)) {
        for (int row = 0; row < recorderNode->childCount(); ++row) {
            SetupTreeItem* branch = recorderNode->child(row);
            if (branch->kind() != kind) {
                continue;
            }
            const bool granted = rights[static_cast<size_t>(word)] != 0;
            branch->setEnabled(granted);
            if (granted && update != nullptr) {
                (this->*update)(branch, true);
            }
        }
    };
    apply(SetupNodeKind::SystemSetting, kSystemWord, nullptr);
    apply(SetupNodeKind::CameraManagement, kCameraWord, &UiTreeViewWidget::updateCameraList);
    apply(SetupNodeKind::AlarmSetting, kAlarmWord, &UiTreeViewWidget::updateAlarmList);
    apply(SetupNodeKind::UserSetting, kUserWord, &UiTreeViewWidget::updateUserList);
    apply(SetupNodeKind::ScheduleSetting, kScheduleWord, nullptr);
    // Within a granted schedule branch, the recording schedule also takes the account's record right.
    SetupTreeItem* schedule = childOfKind(recorderNode, SetupNodeKind::ScheduleSetting);
    SetupTreeItem* recording = childOfKind(schedule, SetupNodeKind::RecordingSchedule);
    if (recording != nullptr && schedule->isEnabled()) {
        recording->setEnabled(rights[static_cast<size_t>(kRecordWord)] != 0);
    }
}

// Zeroed first, so words that the call leaves unfilled count as rights not granted; the call's
// outcome is not looked at.
void UiTreeViewWidget::readRights(const QUuid& recorder, Rights& rights, CameraRights& cameraRights) {
    rights.fill(0);
    cameraRights.fill(0);
    cameraSetting_->getUserControlRight(recorder, rights, cameraRights);
}

// Takes the recorder's camera list over into the children. A failed request leaves them untouched,
// while a successful one with no cameras removes them all, because a zero count only logs and goes
// on to fitChildren.
void UiTreeViewWidget::updateCameraList(SetupTreeItem* node, bool connected) {
    if (!connected) {
        qDebug("not connected \n");
        return;
    }
    const int result = cameraSetting_->getCameraList(node->device());
    const CameraSettingList* list = cameraSetting_->getRecord();
    if (list->count < 1) {
        qDebug("number is zero\n");
    }
    if (result != kSuccess) {
        return;
    }
    Rights rights;
    CameraRights cameraRights;
    // The list's count is cut to its records, each of which has its per-camera word.
    static_assert(IfCameraSetting::kCapacity <= std::tuple_size_v<CameraRights>);
    readRights(node->device(), rights, cameraRights);
    fitChildren(node, list->count, [&](SetupTreeItem& child, int position, bool created) {
        // The id is the camera's number, but the right goes by place in the list: the record at
        // position 2 with camera number 5 is enabled by cameraRights[2].
        child.setChildId(list->records[position].cameraNumber);
        if (created) {
            child.setData(0, numberedText(SetupNodeKind::Camera, position));
        }
        child.setEnabled(cameraRights[static_cast<size_t>(position)] != 0);
    });
}

// Unlike the camera texts, the alarm texts are set on each reading, so they fit their positions
// again after an alarm before them is gone.
void UiTreeViewWidget::updateAlarmList(SetupTreeItem* node, bool connected) {
    if (!connected) {
        qDebug("not connected \n");
        return;
    }
    if (alarmSetting_->getAlarmList(node->device()) != kSuccess) {
        return;
    }
    const AlarmList* list = alarmSetting_->getData();
    fitChildren(node, list->count, [&](SetupTreeItem& child, int position, bool) {
        child.setChildId(list->rules[position].alarmId);
        child.setData(0, numberedText(SetupNodeKind::Alarm, position));
    });
}

void UiTreeViewWidget::updateUserList(SetupTreeItem* node, bool connected) {
    if (!connected) {
        qDebug("not connected \n");
        return;
    }
    userSetting_->getUserList(node->device());
    if (userSetting_->lastResult() != kSuccess) {
        return;
    }
    const SettingListHeader* list = userSetting_->getRecord();
    // The header carries its entries untyped; the cast holds only because the list just read is
    // the user list.
    const auto* users = static_cast<const UserEntry*>(list->entries);
    fitChildren(node, list->count, [&](SetupTreeItem& child, int position, bool) {
        child.setChildId(users[position].id);
        child.setData(0, FixedTextField::read(users[position].account.userName));
    });
}

// Matches the children to `count` by position. With 3 children and a count of 5, positions 0 to 2
// are refilled and announced as changed, then 3 and 4 are made, filled and appended; with 5
// children and a count of 3, the last two are dropped.
void UiTreeViewWidget::fitChildren(SetupTreeItem* listNode, int count, const ChildFill& fill) {
    for (int position = 0; position < count; ++position) {
        SetupTreeItem* child = listNode->child(position);
        if (child == nullptr) {
            child = makeListChild(listNode);
            fill(*child, position, true);
            model_->appendChild(listNode, child);
        } else {
            fill(*child, position, false);
            model_->nodeChanged(child);
        }
    }
    dropSurplusChildren(listNode, count);
}

void UiTreeViewWidget::dropSurplusChildren(SetupTreeItem* listNode, int count) {
    if (listNode->childCount() <= count) {
        return;
    }
    const QPersistentModelIndex index = model_->indexOf(listNode);
    const bool shown = index.isValid();
    const bool expanded = shown && form_->treeView->isExpanded(index);
    // Collapsed while the rows go. Expanding again afterwards is answered by on_treeView_expanded,
    // which may read the list once more and then finds no surplus if the count is unchanged.
    if (expanded) {
        form_->treeView->collapse(index);
    }
    // Gives the operator the question about unsaved changes before the rows go. Staying on the
    // page restores the selection but does not stop the removal: removeNodes then leaves the page
    // itself if its node is among the removed.
    clearSelection();
    // The question's own event loop may have taken the node away meanwhile.
    if (shown && !index.isValid()) {
        return;
    }
    removeNodes(listNode, count, listNode->childCount() - count);
    if (expanded) {
        form_->treeView->expand(index);
    }
}
