/*
 * Builds a small table whose rows lead to other setup pages, and fits it to the setup area.
 * refreshSetting() refills the model, puts a button into each row according to the user's rights
 * and then sizes the table; a click sends the button's row number out through
 * changedSettingChildSignal. Showing the page repeats the sizing alone, and a language change
 * repeats the whole refresh. Once closing() has run, neither of these two events touches the
 * table.
 */
#include "setup/user/UiScheduleForm.h"

#include <QEvent>
#include <QFrame>
#include <QPushButton>

#include <array>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "setup/SetupAreaOwner.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/FixedWidgetSize.h"
#include "ui_UiScheduleForm.h"

namespace {

constexpr int kOverviewRowHeight = 26;
constexpr int kScheduleColumnWidening = 50;
constexpr int kOverviewAreaMargin = 80;
// Rights words of the rows' schedules: the camera right, then the alarm right.
constexpr std::array<size_t, 2> kOverviewRowRights = {1, 2};

} // namespace

UiScheduleForm::UiScheduleForm() : form_(new Ui::UiScheduleForm) {
    form_->setupUi(this);
    form_->tableView->setModel(&model_);
    if (DVRConnectManager* manager = DVRConnectManager::getInstance(true); manager != nullptr) {
        // The instance is handed back at once, here and in addViewButtons(); the pointer is still
        // used after that.
        DVRConnectManager::returnInstance();
        connect(manager, &DVRConnectManager::terminatingThread, this, &UiScheduleForm::closing);
    }
}

UiScheduleForm::~UiScheduleForm() {
    // The model is a member and dies before the view, which the base class deletes.
    form_->tableView->setModel(nullptr);
    delete form_;
}

void UiScheduleForm::closing() {
    closing_ = true;
}

void UiScheduleForm::refreshSetting() {
    // The rows hold translated texts and addRow() skips equal ones, so without this the rows of
    // the former language would stay beside the new ones.
    model_.removeAllRows();
    model_.addRow(tr("Recording"), tr("Recording Schedule Planning of Each Cameras"));
    model_.addRow(tr("Alarm"), tr("Alarm Schedule Status of the System"));
    addViewButtons();
    // Each pass starts again from the content widths, so the widening in fitOverviewTable() does
    // not add up over the passes.
    for (int pass = 0; pass < 2; ++pass) {
        form_->tableView->resizeRowsToContents();
        form_->tableView->resizeColumnsToContents();
        fitOverviewTable();
    }
}

// A recorder outside the connection manager's list gets no buttons.
void UiScheduleForm::addViewButtons() {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return;
    }
    DVRConnectManager::returnInstance();
    const QUuid recorder = currentSetupDevice();
    if (manager->getIndexByUUID(recorder) == -1) {
        return;
    }
    // Zeroed at the start, so a right that the lookup does not fill in leaves its button disabled.
    std::array<int32_t, IfSetupTreeView::kRightsWords> rights{};
    std::array<int32_t, IfSetupTreeView::kCameraFlags> cameras{};
    IfSetupTreeView lookup(nullptr);
    lookup.getUserControlRight(recorder, manager->getDvrConnectionInfoByUUID(recorder).username, rights, cameras);
    for (int row = 0; row < model_.rowCount(); ++row) {
        auto* cell = new UiSetupButtonWidget(nullptr);
        QPushButton* button = cell->getButton();
        button->setText(tr("View"));
        // onsettingPushButtonclicked() reads this property back to tell which row was clicked.
        button->setProperty("index", row);
        // Row 0 needs rights[1] and row 1 needs rights[2]; a further row would have no right
        // assigned and a disabled button.
        button->setEnabled(row < static_cast<int>(kOverviewRowRights.size()) &&
                           rights[kOverviewRowRights[static_cast<size_t>(row)]] != 0);
        // The view takes ownership of the cell widget, so nothing here deletes it.
        form_->tableView->setIndexWidget(model_.index(row, UiScheduleTableModel::kButtonColumn), cell);
        connect(button, &QPushButton::clicked, this, &UiScheduleForm::onsettingPushButtonclicked);
    }
}

void UiScheduleForm::onsettingPushButtonclicked() {
    // sender() is null when the slot is called directly instead of by a signal.
    if (const QObject* button = sender(); button != nullptr) {
        emit changedSettingChildSignal(button->property("index").toInt(), 0);
    }
}

// Without a setup area there is nothing to fit to.
void UiScheduleForm::fitOverviewTable() {
    const SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    QTableView* view = form_->tableView;
    const int width = frame->width();
    // The two text columns get the extra width, the button column does not. The callers resize the
    // columns to their contents first, as the widening builds on the present width.
    for (int column = 0; column < 2; ++column) {
        view->setColumnWidth(column, view->columnWidth(column) + kScheduleColumnWidening);
    }
    int columns = 0;
    for (int column = 0; column < model_.columnCount(); ++column) {
        columns += view->columnWidth(column);
    }
    // With columns of 500 in a frame of 800, 505 is below 720, so the view gets 510 and the widget
    // 501. In a frame of 560 the limit is 480, and they get 480 and 479.
    if (columns + 5 < width - kOverviewAreaMargin) {
        fixWidgetWidth(view, columns + 10);
        fixWidgetWidth(form_->widget, columns + 1);
    } else {
        fixWidgetWidth(view, width - kOverviewAreaMargin);
        fixWidgetWidth(form_->widget, width - kOverviewAreaMargin - 1);
    }
    int rows = 0;
    for (int row = 0; row < model_.rowCount(); ++row) {
        view->setRowHeight(row, kOverviewRowHeight);
        rows += kOverviewRowHeight;
    }
    // Two rows of 26 make 52, so the view becomes 62 high and the widget 54.
    fixWidgetHeight(view, rows + 10);
    fixWidgetHeight(form_->widget, rows + 2);
}

void UiScheduleForm::showEvent(QShowEvent* event) {
    if (!closing_) {
        form_->tableView->resizeRowsToContents();
        form_->tableView->resizeColumnsToContents();
        fitOverviewTable();
    }
    UiFormObject::showEvent(event);
}

// Other change events stop here.
void UiScheduleForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && !closing_) {
        form_->retranslateUi(this);
        // retranslateUi() does not reach the texts kept in the model or the buttons made in code,
        // so they are built again.
        refreshSetting();
    }
}
