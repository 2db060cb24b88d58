/*
 * Shows the recorder's relays as table rows and keeps the rule's relay words in the rows until
 * they are saved. setSettingTarget binds the data, initSetting fills the table and the retrieve
 * controls from it, and clicks change the word held in a row's status item. Closing with OK checks
 * the retrieve time but does not write the block; saveSetting does that separately, and only when
 * there are pending edits. Cancel and a language change rebuild the display from the block and
 * from the words held in the rows respectively.
 */
#include "setup/alarm/UiAlarmActionRelayDialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidgetItem>

#include <algorithm>
#include <iterator>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionRelayDialog.h"

namespace {

enum RelayColumn { kRelayNumberColumn = 0, kRelayNameColumn = 1, kRelayStatusColumn = 2 };
// The box takes three digits; OK holds the time to the capability's range.
constexpr int kRelayHighestTyped = 999;
// Taken from the block's own array, so the limit follows the type if its size changes.
constexpr int kRelayWords = static_cast<int>(std::size(AlarmRelayBlock{}.relays));

} // namespace

UiAlarmActionRelayDialog::UiAlarmActionRelayDialog(QWidget* parent)
    : UiAlarmActionDialog(parent, tr("Relay Output")), form_(new Ui::UiAlarmActionRelayDialog) {
    form_->setupUi(contentWidget);
    form_->retrieveTimeSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    form_->tableWidget->setStyleSheet(
        QStringLiteral("QTableWidget::item{selection-background-color: white;}"));
    connect(form_->tableWidget, &QTableWidget::cellClicked, this,
            &UiAlarmActionRelayDialog::onTableWidgetClicked);
    connect(form_->retrieveEnableCheck, &QCheckBox::clicked, this,
            &UiAlarmActionRelayDialog::onContentModified);
    // valueChanged also fires when code sets the time, unlike clicked on the check box, which is
    // why initSetting clears the modified state at its end.
    connect(form_->retrieveTimeSpin, &QSpinBox::valueChanged, this,
            &UiAlarmActionRelayDialog::onContentModified);
}

UiAlarmActionRelayDialog::~UiAlarmActionRelayDialog() {
    delete form_;
}

// Keeps the pointers without copying, so the three objects must outlive their use here;
// initSetting has to follow for the table to show them.
void UiAlarmActionRelayDialog::setSettingTarget(AlarmRelayBlock* block,
                                                const AlarmActionCapability* capability,
                                                const AlarmIoSettings* relays) {
    block_ = block;
    capability_ = capability;
    relays_ = relays;
}

// The block's retrieve time follows the default, so a cleared block of a new rule shows 0.
void UiAlarmActionRelayDialog::initSetting(int /*alarmIndex*/) {
    if (capability_ != nullptr) {
        // The range is set before the value because a spin box clamps to the range in force: with
        // Qt's default of 0 to 99, a default time of 300 would become 99.
        form_->retrieveTimeSpin->setRange(0, kRelayHighestTyped);
        form_->retrieveTimeSpin->setValue(capability_->RelayRetrieveTime.defaultValue);
    }
    fillRelayTable();
    loadRetrieve();
    clearModified();
}

// The block has room for 32 relays: relays beyond them are not listed.
int UiAlarmActionRelayDialog::relayCount() const {
    return relays_ != nullptr ? countWithin(relays_->points.count, kRelayWords) : 0;
}

void UiAlarmActionRelayDialog::fillRelayTable() {
    QTableWidget* table = form_->tableWidget;
    table->verticalHeader()->hide();
    table->clearContents();
    table->setRowCount(0);
    const int count = relayCount();
    qDebug() << "relay count" << count;
    for (int relay = 0; relay < count; ++relay) {
        table->insertRow(relay);
        auto* number = new QTableWidgetItem(QString::number(relay + 1));
        // The relay's index travels with the row: relay 0 is shown as "1" but stored as 0, and
        // saveSetting uses this index to find the word.
        number->setData(Qt::UserRole, relay);
        table->setItem(relay, kRelayNumberColumn, number);
        table->setItem(relay, kRelayNameColumn,
                       new QTableWidgetItem(FixedTextField::read(relays_->points.names[relay])));
        table->setItem(relay, kRelayStatusColumn, new QTableWidgetItem);
        // The status item must already be in the table, since showState fetches it from there.
        // Without a block each relay shows "Off".
        showState(relay, block_ != nullptr ? block_->relays[relay] : 0);
    }
    table->resizeColumnsToContents();
}

// Keeps the word itself beside the text, not just on or off. A word of 5 shows "On" and is saved
// as 5 if the row is not clicked; one click makes it 0, a second makes it 1.
void UiAlarmActionRelayDialog::showState(int row, int32_t state) {
    QTableWidgetItem* status = form_->tableWidget->item(row, kRelayStatusColumn);
    status->setText(state != 0 ? tr("On") : tr("Off"));
    status->setData(Qt::UserRole, state);
}

void UiAlarmActionRelayDialog::loadRetrieve() {
    // Without a block the controls keep what they show, which after initSetting is the
    // capability's default time if one is bound.
    if (block_ == nullptr) {
        return;
    }
    form_->retrieveEnableCheck->setChecked(block_->retrieveOn != 0);
    // The spin box limits what it shows to 0 to 999, so a stored 1200 appears as 999.
    form_->retrieveTimeSpin->setValue(block_->retrieveTime);
}

void UiAlarmActionRelayDialog::onTableWidgetClicked(int row, int column) {
    // Clicks on number or name change nothing, and a cell without an item has no state to switch.
    if (column != kRelayStatusColumn || form_->tableWidget->item(row, column) == nullptr) {
        return;
    }
    const int32_t state = form_->tableWidget->item(row, column)->data(Qt::UserRole).toInt();
    showState(row, state != 0 ? 0 : 1);
    onContentModified();
}

// A relay word goes back as read unless its row was switched; words past the listed relays stay.
void UiAlarmActionRelayDialog::saveSetting() {
    // Without edits the block is left alone, so even a time the spin box had to clamp is not
    // written back.
    if (!isModified()) {
        return;
    }
    if (block_ != nullptr) {
        const QTableWidget* table = form_->tableWidget;
        for (int row = 0; row < table->rowCount(); ++row) {
            const int relay = table->item(row, kRelayNumberColumn)->data(Qt::UserRole).toInt();
            block_->relays[relay] = table->item(row, kRelayStatusColumn)->data(Qt::UserRole).toInt();
        }
        block_->retrieveOn = form_->retrieveEnableCheck->isChecked() ? 1 : 0;
        block_->retrieveTime = form_->retrieveTimeSpin->value();
    }
    clearModified();
}

// The time is checked whether or not the switch-back is on.
void UiAlarmActionRelayDialog::accept() {
    // The spin box accepts up to 999 whatever the capability allows, so the range is checked here;
    // when the check fails the base accept is not called and the dialog stays open.
    if (checkWithinItem(capability_ != nullptr ? &capability_->RelayRetrieveTime : nullptr,
                        form_->retrieveTimeSpin->value())) {
        UiAlarmActionDialog::accept();
    }
}

void UiAlarmActionRelayDialog::showBlockAgain() {
    // Rebuilding the rows from the block discards states that were switched but not saved.
    fillRelayTable();
    loadRetrieve();
}

// The headers come back with the form; each row's status in the new language.
void UiAlarmActionRelayDialog::retranslate() {
    titleBar->setTitle(tr("Relay Output"));
    form_->retranslateUi(contentWidget);
    for (int row = 0; row < form_->tableWidget->rowCount(); ++row) {
        // The status texts are set by code, so they are made again from the word in each row;
        // reading the block instead would lose unsaved clicks.
        showState(row, form_->tableWidget->item(row, kRelayStatusColumn)->data(Qt::UserRole).toInt());
    }
}
