#pragma once

#include <QByteArray>
#include <QIcon>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/DvrConnectionInfo.h"
#include "setup/SetupTreeItem.h"

namespace Ui {
class UiTreeViewWidget;
}
class DVRConnectManager;
class IfAlarmSetting;
class IfCameraSetting;
class IfUserSetting;
class UiFormObject;
class UiSetupTreeModel;

// The navigation pane of the setup window. On its first showing it makes the setup pages through the page
// registry, builds a tree of the connection manager's recorders, each with its system, camera, alarm, user and
// schedule nodes enabled by the rights of the recorder account the client logged in with, and enters "CMS
// Setting".
// Selecting a node leaves the page entered so far (asking first when it holds changes) and enters the new
// node's page in the main window's setup area; the tree is the only writer of currentSetupDevice. Pages ask
// it through their signals to open or drop child nodes; the manager's recorder signals add, remove, enable
// and disable recorder nodes. GUI thread only; the manager's signals arrive queued.
class UiTreeViewWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInitDelayMilliseconds = 50;

    explicit UiTreeViewWidget(QWidget* parent);
    ~UiTreeViewWidget() override;

    // Builds the nodes of the manager's recorders once it has finished starting; returns the root.
    SetupTreeItem* initCMSTree();
    void addRecorderNode(const QString& name, const QUuid& recorder, bool connected);
    // `node` is a recorder's "Camera Management", "Alarm Setting" or "User Setting" node; a list that
    // cannot be read leaves its nodes as they are.
    void updateCameraList(SetupTreeItem* node, bool connected);
    void updateAlarmList(SetupTreeItem* node, bool connected);
    void updateUserList(SetupTreeItem* node, bool connected);

    // For the main window: leaving the setup mode leaves the entered page; entering it enters again the
    // selected row or, with none selected, the current row.
    void clearSelection();
    void reselectCurrentRow();

    void refreshConnectionList();
    void applyRecorderRights(SetupTreeItem* recorderNode, const QUuid& recorder, bool connected);

public slots:
    void initStageI();
    void retranslateTreeItem();

    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void on_treeView_expanded(const QModelIndex& index);

    // A page asks for the child at `child` (-1: a new one, not for the system branch) opened at `tab`.
    void changedSystemSettingChildSignal(int child, int tab);
    void changedCameraSettingChildSignal(int child, int tab);
    void changedAlarmSettingChildSignal(int child, int tab);
    void changedUserSettingChildSignal(int child, int tab);
    // The schedule overview asks for a child of the schedule branch; the recording schedule for the camera
    // node at `child`; the alarm schedule for the recorder's "Alarm Setting" node.
    void changedScheduleSettingChildSignal(int child, int tab);
    void changedScheduleRecordingSettingChildSignal(int child, int tab);
    void changedScheduleAlarmSettingChildSignal(int child, int tab);
    void changedUserSettingSlot(void* record);
    void changedAlarmSettingdSlot(void* record);
    void deleteCameraChildItemSignalSlot(int child);
    void deleteUserChildItemSignalSlot(int child);
    void deleteAlarmChildItemSignalSlot(int child);

    QModelIndex getSystemSettingIndex(QUuid recorder);
    QModelIndex getCameraListIndex(QUuid recorder);
    QModelIndex getAlarmListIndex(QUuid recorder);
    QModelIndex getUserListIndex(QUuid recorder);
    QModelIndex getScheduleListIndex(QUuid recorder);

    void deviceAdded(QUuid recorder);
    void deviceRemoved(QUuid recorder);
    void deviceRemoving(QUuid recorder);
    void deviceDisconnedtedHandle(QUuid recorder);
    void deviceConnectedHandle(QUuid recorder);
    void updateNVRItemDisplay(int position);
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Rights = std::array<int32_t, 12>;
    using CameraRights = std::array<int32_t, 36>;
    // Sets a list node's child `position` from the list; `created` for a child that was just made.
    using ChildFill = std::function<void(SetupTreeItem& child, int position, bool created)>;

    // A node selected again, and a node selected in place of the selection.
    static constexpr QItemSelectionModel::SelectionFlags kReselect =
        QItemSelectionModel::Select | QItemSelectionModel::Current | QItemSelectionModel::Rows;
    static constexpr QItemSelectionModel::SelectionFlags kClearAndSelect =
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current | QItemSelectionModel::Rows;

    // Building.
    void createPages();
    void connectPages();
    // Connects the signal of the page of that key, when there is one, to the slot.
    template <typename Signal, typename Slot> void connectPage(const char* key, Signal signal, Slot slot);
    UiFormObject* page(const char* key) const;
    // A node of the parent's recorder; the caller appends it.
    SetupTreeItem* makeNode(SetupTreeItem* parent, const QString& text, SetupNodeKind kind, const char* pageKey,
                            const QIcon* icon);
    SetupTreeItem* makeListChild(SetupTreeItem* listNode);
    void appendRecorderChildren(SetupTreeItem* recorderNode);
    SetupTreeItem* makeScheduleBranch(SetupTreeItem* recorderNode);
    void waitForManagerStart(DVRConnectManager* manager);
    void connectManager(DVRConnectManager* manager);
    QString numberedText(SetupNodeKind kind, int position) const;
    void readRights(const QUuid& recorder, Rights& rights, CameraRights& cameraRights);
    void fitChildren(SetupTreeItem* listNode, int count, const ChildFill& fill);
    void dropSurplusChildren(SetupTreeItem* listNode, int count);

    // Look-ups; null or invalid when there is no such node.
    SetupTreeItem* recorderNode(const QUuid& recorder) const;
    SetupTreeItem* branchNode(const QUuid& recorder, SetupNodeKind kind) const;
    static SetupTreeItem* childOfKind(const SetupTreeItem* owner, SetupNodeKind kind);
    QModelIndex branchIndex(const QUuid& recorder, SetupNodeKind kind) const;
    SetupTreeItem* selectedNode() const;
    const DvrConnectionInfo* listedEntry(const QUuid& recorder) const;

    // Selection.
    void connectSelection();
    void disconnectSelection();
    void selectRow(const QModelIndex& index, QItemSelectionModel::SelectionFlags flags);
    // Selects the index again without leaving or entering anything.
    void restoreSelection(const QModelIndex& index);
    // Removes `count` children of `parent` from `position` on. A node among them that is still selected (the
    // operator chose to stay on it) is left without the question, and one that is current stops being so, so
    // that the view does not move the selection to a neighbour and enter that.
    void removeNodes(SetupTreeItem* parent, int position, int count);
    // False when the operator chose to stay on the node.
    bool leaveNode(const QModelIndex& index);
    void enterNode(const QModelIndex& index);
    void showPage(SetupTreeItem& node, UiFormObject& page);
    void rereadEnteredList(SetupTreeItem& node);
    void selectChildOnRequest(SetupNodeKind branchKind, int child, int tab);
    int appendRequestedChild(SetupTreeItem* branch);
    void deleteChildOnRequest(SetupNodeKind branchKind, int child);
    void expandAncestors(SetupTreeItem* node);
    void setPageEnabledAs(const SetupTreeItem& node);

    Ui::UiTreeViewWidget* form_;
    UiSetupTreeModel* model_ = nullptr;
    SetupTreeItem* rootItem_ = nullptr;
    SetupTreeItem* cmsItem_ = nullptr;
    SetupTreeItem* nvrItem_ = nullptr;
    bool built_ = false;
    QTimer initTimer_;

    struct Icons {
        QIcon cmsSetting;
        QIcon nvrManagement;
        QIcon recorder;
        QIcon system;
        QIcon camera;
        QIcon alarm;
        QIcon user;
        QIcon schedule;
        QIcon recording;
    };
    Icons icons_;

    QList<DvrConnectionInfo> connectionList_;
    // One page per class, serving every recorder; a page that its parent in the setup area destroyed first
    // is not destroyed again.
    std::map<QByteArray, QPointer<UiFormObject>> pages_;
    std::unique_ptr<IfCameraSetting> cameraSetting_;
    std::unique_ptr<IfAlarmSetting> alarmSetting_;
    std::unique_ptr<IfUserSetting> userSetting_;
    // True: the next expansion of the list node re-reads its list; false: it skips that once.
    bool updateUserListFlag = true;
    bool updateAlarmListFlag = true;
    bool updateCameraListFlag = true;
    QList<QMetaObject::Connection> managerConnections_;
};
