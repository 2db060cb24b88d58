/*
 * Lists the POS devices of the selected recorder in a table and opens the dialog that adds or
 * edits one. refreshList() is the centre: it reads the list into the request object's buffer,
 * rebuilds the rows and their buttons, fits the table to the setup frame and decides whether
 * another device may be added. The dialog works on the same request object and calls refreshList()
 * after a save, and deleting ends there too. Row numbers, buffer entries and the "index" property
 * of the row buttons have to agree, since a click is turned into a device through them.
 */
#include "setup/system/UiSystemHardwareDeviceForm.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/PldLog.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/SetupAreaOwner.h"
#include "setup/ToggleClickedRow.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "setup/system/UiSystemHardwareDeviceDialog.h"
#include "ui_UiSystemHardwareDeviceForm.h"

namespace {

constexpr int kHardwareFormSystemCapabilityKind = 1;
constexpr int kHardwareFormChannelColumn = 4;
constexpr int kHardwareFormNarrowChannel = 80;
constexpr int kHardwareFormWidthMargin = 96;
constexpr int kHardwareFormHeightMargin = 200;
constexpr int kHardwareFormSlack = 5;
constexpr int kHardwareFormLeastHeight = 300;
constexpr int kHardwareFormScrollBarRoom = 16;

// Adds up the widths as they are now, so the columns have to be sized to their contents before the
// sum is used.
int hardwareFormColumnWidths(const QTableView* view, int columns) {
    int sum = 0;
    for (int column = 0; column < columns; ++column) {
        sum += view->columnWidth(column);
    }
    return sum;
}

int hardwareFormRowHeights(const QTableView* view, int rows) {
    // Starts with the header, so an empty table still has the height of its header line.
    int sum = view->horizontalHeader()->height();
    for (int row = 0; row < rows; ++row) {
        sum += view->rowHeight(row);
    }
    return sum;
}

// Equal limits pin the size, so a layout cannot stretch or shrink the widget. The next fit simply
// sets both again.
void hardwareFormFixWidth(QWidget* widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

void hardwareFormFixHeight(QWidget* widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

} // namespace

UiSystemHardwareDeviceForm::UiSystemHardwareDeviceForm()
    : form_(new Ui::UiSystemHardwareDeviceForm), dialog_(new UiSystemHardwareDeviceDialog(nullptr)) {
    form_->setupUi(this);
    form_->tableView->setModel(&model_);
    checkBoxDelegate_ = new ChedkBoxDelegate(form_->tableView);
    if (model_.getCheckBoxColumn() != -1) {
        form_->tableView->setItemDelegateForColumn(model_.getCheckBoxColumn(), checkBoxDelegate_);
    }
    form_->tableView->resizeRowsToContents();
    form_->tableView->resizeColumnsToContents();
    form_->backToRootPushButton_2->hide();
    form_->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    form_->vaziModifyPushButton->hide();
    // The buffer is set up before its address is taken; deviceList_ stays in use for the life of
    // the page.
    hardwareDevice_.initDataStructure();
    deviceList_ = hardwareDevice_.getPosDeviceListRecord();
    form_->vaziDeletePushButton->setEnabled(false);
    form_->label->hide();
    settingButtons_.clear();
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(form_->tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiSystemHardwareDeviceForm::onSelectionChanged);
}

UiSystemHardwareDeviceForm::~UiSystemHardwareDeviceForm() {
    // Needs the model still attached, because the buttons are found through its indexes.
    clearSettingButtons();
    // The model is a member and dies before the view, which the base class deletes.
    form_->tableView->setModel(nullptr);
    // The dialog has no parent to delete it. It holds pointers to the request object, a member of
    // this page, and so goes before the members do.
    delete dialog_;
    delete form_;
}

bool UiSystemHardwareDeviceForm::isModified() {
    return modified_;
}

void UiSystemHardwareDeviceForm::setModified(bool modified) {
    modified_ = modified;
}

HardwareDeviceCapability* UiSystemHardwareDeviceForm::readCapability() {
    QString path;
    IfSetupTreeView lookup(nullptr);
    lookup.getCapabilityFilePath(currentSetupDevice(), kHardwareFormSystemCapabilityKind, path, QString(),
                                 QString(), -1);
    // Kept apart from the record, because a maximum of 0 in the record does not tell whether the
    // file said so or could not be read.
    capabilityFileRead_ = IfSystemCapability::canRead(path);
    return capabilityReader_.readHardwareDevice(path);
}

// The capability comes first, since refreshList() ends by comparing the number of devices with the
// maximum in it.
void UiSystemHardwareDeviceForm::refreshSetting() {
    capability_ = readCapability();
    model_.setCapability(capability_);
    refreshList();
}

int UiSystemHardwareDeviceForm::deviceCount() const {
    // After a failed read the count is 0 whatever the buffer holds, so the table stays empty and
    // no row can be edited or deleted.
    return listRead_ ? std::clamp<int>(deviceList_->posDevices.count, 0, IfSystemHardwareDevice::kCapacity) : 0;
}

void UiSystemHardwareDeviceForm::refreshList() {
    form_->vaziDeletePushButton->setEnabled(false);
    hardwareDevice_.clearPosDeviceList();
    listRead_ = hardwareDevice_.getPosDeviceList(currentSetupDevice());
    attachSelectionModel();
    // Has to run before the rows are removed, because the view finds each button through the index
    // of its row.
    clearSettingButtons();
    model_.removeAllRows();
    const auto* devices = static_cast<const PosDeviceRecord*>(deviceList_->posDevices.entries);
    // Row and buffer entry get the same number here; editing and deleting rely on it.
    for (int row = 0; row < deviceCount(); ++row) {
        model_.updateRow(&devices[row], row);
        addSettingButton(row);
    }
    form_->tableView->resizeRowsToContents();
    form_->tableView->resizeColumnsToContents();
    fitTable();
    showMaximumCount();
}

void UiSystemHardwareDeviceForm::attachSelectionModel() {
    QItemSelectionModel* selection = form_->tableView->selectionModel();
    const int mode = form_->tableView->selectionMode();
    // The model and the check box delegate get the view's current selection model and mode, so
    // both work with the same selection as the table.
    model_.setSelectionModel(selection, mode, nullptr);
    checkBoxDelegate_->setSelectionModel(selection, mode);
}

// The view lets go of each button and deletes it; a button deleted behind its back would stay its editor.
void UiSystemHardwareDeviceForm::clearSettingButtons() {
    for (int row = 0; row < settingButtons_.size(); ++row) {
        form_->tableView->setIndexWidget(model_.index(row, model_.getButtonColumn()), nullptr);
    }
    settingButtons_.clear();
}

void UiSystemHardwareDeviceForm::addSettingButton(int row) {
    auto* cell = new UiSetupButtonWidget(nullptr);
    settingButtons_.append(cell);
    // The click handler reads this back as the device index, so the number is right only until the
    // rows are rebuilt, when new buttons are made.
    cell->getButton()->setProperty("index", row);
    cell->getButton()->setText(tr("Setting"));
    form_->tableView->setIndexWidget(model_.index(row, model_.getButtonColumn()), cell);
    connect(cell->getButton(), &QPushButton::clicked, this, &UiSystemHardwareDeviceForm::onsettingPushButtonclicked);
}

// No capability file, or one without local ports, allows no new device; nor does a list that was not read.
// The maximum is told only as the recorder's file gives it, never as the 0 of a file that could not be read.
void UiSystemHardwareDeviceForm::showMaximumCount() {
    // With 4 local ports in the capability, the fourth device reaches the maximum and the label
    // names 4. A file that could not be read gives 0, so even an empty list is at its maximum.
    const bool atMaximum = capability_ != nullptr && deviceCount() >= capability_->POSLocal.listValue.count;
    if (listRead_ && atMaximum && capabilityFileRead_) {
        form_->vaziAddPushButton->setEnabled(false);
        form_->label->setText(tr("Max vAZI number is ") + QStringLiteral("%1 !").arg(capability_->POSLocal.listValue.count));
        form_->label->setStyleSheet(QStringLiteral("QLabel{color:rgb(255,0,0);}"));
        form_->label->show();
        return;
    }
    // Also reached at the maximum when the file was not read: adding is then disabled without a
    // text to explain it.
    form_->vaziAddPushButton->setEnabled(listRead_ && !atMaximum);
    form_->label->setText(QString());
    form_->label->setStyleSheet(QStringLiteral("QLabel{color:rgb(0,0,0);}"));
    form_->label->hide();
}

void UiSystemHardwareDeviceForm::selectRow(int row) {
    form_->tableView->selectRow(row);
}

void UiSystemHardwareDeviceForm::on_vaziAddPushButton_clicked() {
    if (deviceCount() >= IfSystemHardwareDevice::kCapacity) {
        return;
    }
    auto* devices = static_cast<PosDeviceRecord*>(deviceList_->posDevices.entries);
    // Clears the entry after the last listed one, the same slot the dialog picks for index -1. The
    // check above keeps the write inside the buffer when it is full.
    std::memset(&devices[deviceCount()], 0, sizeof(PosDeviceRecord));
    openDialog(-1, true);
}

void UiSystemHardwareDeviceForm::onsettingPushButtonclicked() {
    if (const QObject* button = sender(); button != nullptr) {
        openDialog(button->property("index").toInt(), false);
    }
}

void UiSystemHardwareDeviceForm::on_vaziModifyPushButton_clicked() {
    const QModelIndexList rows = form_->tableView->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        openDialog(rows.first().row(), false);
    }
}

int UiSystemHardwareDeviceForm::readCameraCount() {
    const CameraSettingList* cameras = cameraSetting_.getRecord();
    cameraSetting_.getCameraList(currentSetupDevice());
    // The record is filled by the request above, so the capacity is read through the pointer only
    // after it.
    return cameras->capacity;
}

// The page, its model and the dialog share the one record that every read refreshes.
HardwareDeviceCapability* UiSystemHardwareDeviceForm::shareCapability() {
    HardwareDeviceCapability* capability = readCapability();
    capability_ = capability;
    model_.setCapability(capability);
    return capability;
}

// Both ways read the capability and the camera count; the flag decides which of the two is read
// first.
void UiSystemHardwareDeviceForm::openDialog(int deviceIndex, bool capabilityFirst) {
    const HardwareDeviceCapability* capability = capabilityFirst ? shareCapability() : nullptr;
    dialog_->setCameraCount(readCameraCount());
    if (!capabilityFirst) {
        capability = shareCapability();
    }
    dialog_->setCapability(capability);
    dialog_->setDeviceIndex(deviceIndex);
    dialog_->setHardwareDevice(&hardwareDevice_);
    // Loads the device at once, so the capability, index, camera count and request object have to
    // be set above. The owner page can follow, as it is needed only for moving and saving.
    dialog_->reloadDevice();
    dialog_->setOwnerPage(this);
    dialog_->setModal(true);
    // Returns at once although the dialog is modal. A save reports back later through
    // refreshList(), not through a result here.
    dialog_->show();
    reattachSoftKeyboard();
}

void UiSystemHardwareDeviceForm::on_vaziDeletePushButton_clicked() {
    if (!form_->tableView->selectionModel()->hasSelection()) {
        return;
    }
    auto* devices = static_cast<PosDeviceRecord*>(deviceList_->posDevices.entries);
    // Goes from the last row up, so the rows still to be checked lie before the deleted one. With
    // rows 1 and 3 ticked, 3 goes first and 1 keeps its number.
    for (int row = deviceCount() - 1; row >= 0; --row) {
        const QModelIndex cell = model_.index(row, model_.getCheckBoxColumn());
        // The check box decides which devices go; the selection tested above only lets the
        // deletion start.
        if (model_.data(cell, Qt::CheckStateRole).toInt() == Qt::Checked) {
            hardwareDevice_.deletePosDevice(&devices[row], currentSetupDevice());
        }
    }
    // The results of the requests are not looked at; reading the list again shows which devices
    // are left.
    refreshList();
    form_->vaziDeletePushButton->setEnabled(false);
}

void UiSystemHardwareDeviceForm::on_backToRootPushButton_2_clicked() {}

void UiSystemHardwareDeviceForm::on_tableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->tableView, model_.selectionChangedFlag, index);
    form_->vaziDeletePushButton->setEnabled(!form_->tableView->selectionModel()->selectedRows().isEmpty());
}

void UiSystemHardwareDeviceForm::onSelectionChanged(const QItemSelection&, const QItemSelection&) {
    const bool selected = !form_->tableView->selectionModel()->selectedRows().isEmpty();
    // Follows selection changes that come without a click on the table, such as those made by
    // selectRow().
    form_->vaziDeletePushButton->setEnabled(selected);
    if (selected) {
        writePldLog(0, traceSource, __LINE__, "UiSystemHardwareDeviceForm::onSelectionChanged",
                    "UiSystemHardwareDeviceForm::onSelectionChanged ui->deleteUserPushButton->setEnabled true\n");
    } else {
        writePldLog(0, traceSource, __LINE__, "UiSystemHardwareDeviceForm::onSelectionChanged",
                    "UiSystemHardwareDeviceForm::onSelectionChanged ui->deleteUserPushButton->setEnabled false \n");
    }
}

// Without a setup area there is nothing to fit to.
void UiSystemHardwareDeviceForm::fitTable() {
    SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    QTableView* view = form_->tableView;
    const int width = frame->width();
    const int height = frame->height();
    int columns = hardwareFormColumnWidths(view, model_.columnCount());
    // In a frame 1000 wide there is room for 904. Columns of 950 do not fit, so the channel column
    // is cut to 80 if it is wider, and the sum is taken again.
    if (width - kHardwareFormWidthMargin < columns + kHardwareFormSlack &&
        view->columnWidth(kHardwareFormChannelColumn) > kHardwareFormNarrowChannel) {
        view->setColumnWidth(kHardwareFormChannelColumn, kHardwareFormNarrowChannel);
        columns = hardwareFormColumnWidths(view, model_.columnCount());
    }
    // With room for 904, columns of 850 fit and the view becomes 856 wide, its container 852.
    // Columns of 900 do not fit, so the view takes 905 and scrolls sideways.
    if (width - kHardwareFormWidthMargin > columns + kHardwareFormSlack) {
        hardwareFormFixWidth(view, columns + 6);
        hardwareFormFixWidth(form_->widget, columns + 2);
    } else {
        hardwareFormFixWidth(view, width - 95);
        hardwareFormFixWidth(form_->widget, width - 96);
    }
    const int rows = hardwareFormRowHeights(view, model_.rowCount());
    if (height - kHardwareFormHeightMargin > rows + kHardwareFormSlack) {
        // In a frame 700 high there is room for 500. Rows of 200 fit but get the least height,
        // 301; rows of 350 give 356.
        const bool tall = rows + kHardwareFormSlack > kHardwareFormLeastHeight;
        hardwareFormFixHeight(view, tall ? rows + 6 : 301);
        hardwareFormFixHeight(form_->widget, tall ? rows + 2 : 298);
        return;
    }
    hardwareFormFixHeight(view, height - 201);
    hardwareFormFixHeight(form_->widget, height - 202);
    const int viewWidth = view->width();
    // The rows do not fit here, so a vertical scroll bar takes part of the width. In a frame 1000
    // wide, a view of 856 grows to 871, while one of 905 already fills the room and stays.
    if (width - 80 > viewWidth + kHardwareFormScrollBarRoom) {
        hardwareFormFixWidth(view, viewWidth + 15);
        hardwareFormFixWidth(form_->widget, viewWidth + 14);
    }
}

void UiSystemHardwareDeviceForm::showEvent(QShowEvent* event) {
    // Sizes the columns anew before fitting, because an earlier fit may have narrowed the channel
    // column and the frame may have changed size since then.
    form_->tableView->resizeRowsToContents();
    form_->tableView->resizeColumnsToContents();
    fitTable();
    UiFormObject::showEvent(event);
}

void UiSystemHardwareDeviceForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
