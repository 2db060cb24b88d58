#pragma once

#include <QList>
#include <QUuid>
#include <QVariant>

#include <cstdint>

class QIcon;
class UiFormObject;

// What a node of the setup tree stands for. "NVR Management" and the recorder nodes share Recorder.
enum class SetupNodeKind : int32_t {
    None = -1,
    Root = 0,
    CmsSetting = 1,
    Recorder = 2,
    SystemSetting = 4,
    SystemConfiguration = 5,
    Network = 6,
    Storage = 7,
    HardwareDevice = 8,
    CameraManagement = 11,
    Camera = 12,
    AlarmSetting = 13,
    Alarm = 14,
    UserSetting = 15,
    User = 16,
    ScheduleSetting = 17,
    RecordingSchedule = 18,
    // The backup schedule page's node, the fourth under "Schedule Setting", which the tree's own table lacks.
    BackupSchedule = 19,
    AlarmSchedule = 20,
};

// One node of the setup tree: its text, the recorder it belongs to, the page that opens when it is entered,
// its kind and the camera, alarm or user it stands for. A node owns its children; it neither owns its icon
// (the tree widget's) nor its page. GUI thread only.
class SetupTreeItem {
public:
    // The node does not add itself to the parent; the caller appends it.
    SetupTreeItem(const QList<QVariant>& data, SetupTreeItem* parent);
    ~SetupTreeItem();
    SetupTreeItem(const SetupTreeItem&) = delete;
    SetupTreeItem& operator=(const SetupTreeItem&) = delete;

    void appendChild(SetupTreeItem* child);
    // Null for a row outside the children.
    SetupTreeItem* child(int row) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    int columnCount() const { return static_cast<int>(itemData_.size()); }
    // Invalid for a column the node does not have.
    QVariant data(int column) const;
    // A column the node does not have is left alone.
    void setData(int column, const QVariant& value);
    // The position among the parent's children; 0 for the root, -1 when the parent does not hold the node.
    int row() const;
    SetupTreeItem* parentItem() const { return parent_; }
    // Destroys that child with everything below it; false when it is not a child. Searches from the end.
    bool removeChild(SetupTreeItem* child);
    // Destroys `count` children from `position` on, as far as there are.
    void removeChildren(int position, int count);

    // Sets this node and every node below it.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    const QIcon* icon() const { return icon_; }
    void setIcon(const QIcon* icon) { icon_ = icon; }
    const QUuid& device() const { return device_; }
    void setDevice(const QUuid& device) { device_ = device; }
    UiFormObject* page() const { return page_; }
    void setPage(UiFormObject* page) { page_ = page; }
    bool isCurrent() const { return current_; }
    void setCurrent(bool current) { current_ = current; }
    int32_t childId() const { return childId_; }
    void setChildId(int32_t id) { childId_ = id; }
    SetupNodeKind kind() const { return kind_; }
    void setKind(SetupNodeKind kind) { kind_ = kind; }
    int32_t pendingTab() const { return pendingTab_; }
    void setPendingTab(int32_t tab) { pendingTab_ = tab; }

private:
    QList<SetupTreeItem*> children_;
    QList<QVariant> itemData_;
    SetupTreeItem* parent_;
    const QIcon* icon_ = nullptr;
    bool enabled_ = true;
    QUuid device_;
    UiFormObject* page_ = nullptr;
    // True while the node's page is the entered one: the icon's On state.
    bool current_ = false;
    int32_t childId_ = -1;
    SetupNodeKind kind_ = SetupNodeKind::None;
    // The tab to open the next time the node is entered.
    int32_t pendingTab_ = 0;
};
