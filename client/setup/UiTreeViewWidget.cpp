/*
 * Fills the setup window's navigation tree and keeps its texts in the current language. Showing
 * the widget starts a short timer, and initStageI then makes the pages, wires their signals,
 * builds the tree and selects the first row. Pages are kept by class name in pages_, and page
 * looks them up for connectPages. The look-ups lead from a recorder's id to its node, from there
 * to a branch of a given kind, and finally to a model index.
 */
#include "setup/UiTreeViewWidget.h"

#include <QApplication>
#include <QEvent>

#include <array>

#include "core/DVRConnectManager.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfUserSetting.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiFormObject.h"
#include "setup/UiSetupTreeModel.h"
#include "ui_UiTreeViewWidget.h"
#include "widgets/UiCameraTreeIcons.h"

namespace {

// In the order they are made; the last three are the pages of the backup schedule, "CMS Setting" and "NVR
// Management".
constexpr std::array<const char*, 18> kTreePageKeys = {
    "UiSystemInformationForm", "UiSystemSettingForm",     "UiSystemStroageSettingForm", "UiNetworkSettingForm",
    "UiSystemConfigurationForm", "UiSystemHardwareDeviceForm", "UiCameraStatusForm",    "UiAlarmStatusForm",
    "UiAlarmSettingForm",      "UiUserStatusForm",        "UiUserSettingForm",          "UiScheduleForm",
    "UiScheduleRecordingForm", "UiScheduleAlarmForm",     "UiCameraSettingForm",        "UiSavetideForm",
    "UiVadEdazaFrame",         "UiNVRManagementForm",
};

// Normal off, normal on, disabled off and disabled on, side by side.
QIcon stripIcon(const QString& file) {
    // The tree model asks for the On state for the entered node and the Disabled mode for a
    // disabled one. Each combination gets its own pixmap, as QIcon would otherwise substitute or
    // derive one.
    QIcon icon;
    icon.addPixmap(UiCameraTreeIcons::frame(file, UiCameraTreeIcons::kEnabledFrame), QIcon::Normal, QIcon::Off);
    icon.addPixmap(UiCameraTreeIcons::frame(file, UiCameraTreeIcons::kEnabledHighlightedFrame), QIcon::Normal,
                   QIcon::On);
    icon.addPixmap(UiCameraTreeIcons::frame(file, UiCameraTreeIcons::kDisabledFrame), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(UiCameraTreeIcons::frame(file, UiCameraTreeIcons::kDisabledHighlightedFrame), QIcon::Disabled,
                   QIcon::On);
    return icon;
}

} // namespace

UiTreeViewWidget::UiTreeViewWidget(QWidget* parent)
    : QWidget(parent), form_(new Ui::UiTreeViewWidget), cameraSetting_(std::make_unique<IfCameraSetting>()),
      alarmSetting_(std::make_unique<IfAlarmSetting>()), userSetting_(std::make_unique<IfUserSetting>()) {
    form_->setupUi(this);
    // Must come before initStageI, because createPages makes the pages by their registered keys.
    registerSetupPages();
    // Filled by position, so the order must match the fields of Icons: the third file, nvr.png,
    // becomes the recorder icon.
    icons_ = {stripIcon(QStringLiteral("./images/TreeIcon/CMSsetting.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/nvrmanagement.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/nvr.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/setting-system.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/setting-camera.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/setting-alarm.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/setting-user.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/setting-schedule.png")),
              stripIcon(QStringLiteral("./images/TreeIcon/record management-2.png"))};
    if (DVRConnectManager::getInstance(true) != nullptr) {
        DVRConnectManager::returnInstance();
    }
    // Each start gives one timeout, so the build runs once from the event loop and not inside
    // showEvent.
    initTimer_.setSingleShot(true);
    initTimer_.setInterval(kInitDelayMilliseconds);
    connect(&initTimer_, &QTimer::timeout, this, &UiTreeViewWidget::initStageI);
}

// The order matters: the selection is disconnected before the model goes, so that its removal does
// not run the selection handler, and the view lets go of the model before it is deleted. A widget
// that never built its tree has no selection model to disconnect.
UiTreeViewWidget::~UiTreeViewWidget() {
    closing();
    if (form_->treeView->selectionModel() != nullptr) {
        disconnectSelection();
    }
    form_->treeView->setModel(nullptr);
    delete model_;
    // The QPointer is null for a page that has already been destroyed elsewhere, and deleting null
    // does nothing.
    for (auto& entry : pages_) {
        delete entry.second.data();
    }
    delete form_;
}

// Showing the widget again before the tree is built restarts the wait; once built_ is set, a later
// showing starts nothing.
void UiTreeViewWidget::showEvent(QShowEvent* event) {
    if (!built_) {
        initTimer_.start();
    }
    QWidget::showEvent(event);
}

// retranslateUi renews the texts of the form, while the node texts were set in code and need their
// own pass.
void UiTreeViewWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        retranslateTreeItem();
    }
    QWidget::changeEvent(event);
}

void UiTreeViewWidget::initStageI() {
    // built_ is set at the very end, so the check of model_ also turns away a call that arrives
    // while the tree is still being built.
    if (built_ || model_ != nullptr) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    createPages();
    connectPages();
    initCMSTree();
    // setModel gives the view a new selection model, so connectSelection has to follow it. The
    // first row is selected after that, so that the handler sees the selection and enters the
    // page.
    form_->treeView->setModel(model_);
    form_->treeView->setEnabled(true);
    connectSelection();
    selectRow(model_->index(0, 0), kReselect);
    built_ = true;
    QApplication::restoreOverrideCursor();
}

void UiTreeViewWidget::createPages() {
    for (const char* key : kTreePageKeys) {
        pages_[key] = createSetupPage(key);
    }
}

// Uses find because operator[] would add an empty entry for an unknown key. The result is also
// null for a page that has been destroyed.
UiFormObject* UiTreeViewWidget::page(const char* key) const {
    const auto found = pages_.find(key);
    return found == pages_.end() ? nullptr : found->second.data();
}

template <typename Signal, typename Slot>
void UiTreeViewWidget::connectPage(const char* key, Signal signal, Slot slot) {
    if (UiFormObject* sender = page(key)) {
        connect(sender, signal, this, slot);
    }
}

// Pages of different branches emit the same UiFormObject signals, so the connection made here
// decides which branch a request concerns. A key without a page is passed over.
void UiTreeViewWidget::connectPages() {
    using F = UiFormObject;
    using W = UiTreeViewWidget;
    connectPage("UiSystemSettingForm", &F::changedSettingChildSignal, &W::changedSystemSettingChildSignal);
    connectPage("UiCameraStatusForm", &F::changedSettingChildSignal, &W::changedCameraSettingChildSignal);
    connectPage("UiUserStatusForm", &F::changedSettingChildSignal, &W::changedUserSettingChildSignal);
    connectPage("UiAlarmStatusForm", &F::changedSettingChildSignal, &W::changedAlarmSettingChildSignal);
    connectPage("UiScheduleForm", &F::changedSettingChildSignal, &W::changedScheduleSettingChildSignal);
    connectPage("UiScheduleRecordingForm", &F::changedSettingChildSignal,
                &W::changedScheduleRecordingSettingChildSignal);
    connectPage("UiScheduleAlarmForm", &F::changedSettingChildSignal, &W::changedScheduleAlarmSettingChildSignal);
    connectPage("UiUserSettingForm", &F::settingChangedSignal, &W::changedUserSettingSlot);
    connectPage("UiAlarmSettingForm", &F::settingChangedSignal, &W::changedAlarmSettingdSlot);
    connectPage("UiCameraStatusForm", &F::deleteChildItemSignal, &W::deleteCameraChildItemSignalSlot);
    connectPage("UiUserStatusForm", &F::deleteChildItemSignal, &W::deleteUserChildItemSignalSlot);
    connectPage("UiAlarmStatusForm", &F::deleteChildItemSignal, &W::deleteAlarmChildItemSignalSlot);
}

void UiTreeViewWidget::retranslateTreeItem() {
    if (model_ == nullptr) {
        return;
    }
    // Held in a std::function because the lambda calls itself by name for the children.
    const std::function<void(SetupTreeItem*)> retranslate = [&](SetupTreeItem* node) {
        switch (node->kind()) {
        case SetupNodeKind::Root: node->setData(0, tr("Setting")); break;
        case SetupNodeKind::CmsSetting: node->setData(0, tr("CMS Setting")); break;
        case SetupNodeKind::Recorder:
            // The "NVR Management" node shares the Recorder kind with the recorders below it;
            // those keep their own names, which are not translated.
            if (node == nvrItem_) {
                node->setData(0, tr("NVR Management"));
            }
            break;
        case SetupNodeKind::SystemSetting: node->setData(0, tr("System Setting")); break;
        case SetupNodeKind::SystemConfiguration: node->setData(0, tr("System Configuration")); break;
        case SetupNodeKind::Network: node->setData(0, tr("Network")); break;
        case SetupNodeKind::Storage: node->setData(0, tr("Storage")); break;
        case SetupNodeKind::HardwareDevice: node->setData(0, tr("Hardware Device")); break;
        case SetupNodeKind::CameraManagement: node->setData(0, tr("Camera Management")); break;
        case SetupNodeKind::AlarmSetting: node->setData(0, tr("Alarm Setting")); break;
        case SetupNodeKind::UserSetting: node->setData(0, tr("User Setting")); break;
        case SetupNodeKind::ScheduleSetting: node->setData(0, tr("Schedule Setting")); break;
        case SetupNodeKind::RecordingSchedule: node->setData(0, tr("Recording")); break;
        case SetupNodeKind::AlarmSchedule: node->setData(0, tr("Alarm Setting")); break;
        case SetupNodeKind::BackupSchedule: node->setData(0, tr("Schedule Backup")); break;
        case SetupNodeKind::Camera:
        // The number comes from the node's present row, so the texts close up again after a
        // removal.
        case SetupNodeKind::Alarm: node->setData(0, numberedText(node->kind(), node->row())); break;
        // Nodes of the remaining kinds keep their text, but the walk still visits their children.
        default: break;
        }
        for (int row = 0; row < node->childCount(); ++row) {
            retranslate(node->child(row));
        }
    };
    retranslate(rootItem_);
    // The loop writes straight into the nodes, so the views hear of the new texts from this one
    // call.
    model_->allChanged();
}

// The position counts from 0, the text from 1: position 0 of a camera list gives "Camera 1". A
// kind other than Camera is named as an alarm, so call it for those two kinds.
QString UiTreeViewWidget::numberedText(SetupNodeKind kind, int position) const {
    const QString name = kind == SetupNodeKind::Camera ? tr("Camera") : tr("Alarm");
    return name + QStringLiteral(" %1").arg(position + 1);
}

// A null id matches no node, even if a child should carry a null device. The same null result
// covers a tree that has not been built yet.
SetupTreeItem* UiTreeViewWidget::recorderNode(const QUuid& recorder) const {
    if (nvrItem_ == nullptr || recorder.isNull()) {
        return nullptr;
    }
    for (int row = 0; row < nvrItem_->childCount(); ++row) {
        if (nvrItem_->child(row)->device() == recorder) {
            return nvrItem_->child(row);
        }
    }
    return nullptr;
}

SetupTreeItem* UiTreeViewWidget::branchNode(const QUuid& recorder, SetupNodeKind kind) const {
    return childOfKind(recorderNode(recorder), kind);
}

// Looks at direct children and returns the first of the kind. A null owner is allowed, so
// branchNode can pass on the result of recorderNode unchecked.
SetupTreeItem* UiTreeViewWidget::childOfKind(const SetupTreeItem* owner, SetupNodeKind kind) {
    for (int row = 0; owner != nullptr && row < owner->childCount(); ++row) {
        if (owner->child(row)->kind() == kind) {
            return owner->child(row);
        }
    }
    return nullptr;
}

// While nvrItem_ is null no node is found, so model_ is not touched before the tree exists.
QModelIndex UiTreeViewWidget::branchIndex(const QUuid& recorder, SetupNodeKind kind) const {
    SetupTreeItem* node = branchNode(recorder, kind);
    return node == nullptr ? QModelIndex() : model_->indexOf(node);
}

// Like the getters that follow, returns an index for immediate use: a plain QModelIndex does not
// follow rows that are added or removed later.
QModelIndex UiTreeViewWidget::getSystemSettingIndex(QUuid recorder) {
    return branchIndex(recorder, SetupNodeKind::SystemSetting);
}

QModelIndex UiTreeViewWidget::getCameraListIndex(QUuid recorder) {
    return branchIndex(recorder, SetupNodeKind::CameraManagement);
}

QModelIndex UiTreeViewWidget::getAlarmListIndex(QUuid recorder) {
    return branchIndex(recorder, SetupNodeKind::AlarmSetting);
}

QModelIndex UiTreeViewWidget::getUserListIndex(QUuid recorder) {
    return branchIndex(recorder, SetupNodeKind::UserSetting);
}

QModelIndex UiTreeViewWidget::getScheduleListIndex(QUuid recorder) {
    return branchIndex(recorder, SetupNodeKind::ScheduleSetting);
}

// The pointer leads into connectionList_ itself, so it must not be kept across a change of that
// list.
const DvrConnectionInfo* UiTreeViewWidget::listedEntry(const QUuid& recorder) const {
    for (const DvrConnectionInfo& entry : connectionList_) {
        if (entry.dvrId == recorder) {
            return &entry;
        }
    }
    return nullptr;
}
