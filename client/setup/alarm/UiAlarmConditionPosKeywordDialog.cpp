/*
 * Edits a list of keywords kept in fixed-size text slots. loadSetting copies the filled slots into
 * the list widget, the two buttons change only that widget, and saveSetting writes it back to the
 * block once an edit has set modified_. The capacity is worked out afresh from the block at each
 * use and governs loading, saving and the state of the buttons. A block must be set before
 * initSetting for any keywords to appear.
 */
#include "setup/alarm/UiAlarmConditionPosKeywordDialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <iterator>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmConditionPosKeywordDialog.h"

namespace {

// Taken from the array in the block type itself, so the limit follows if the number of slots
// changes there.
constexpr int kPosKeywordSlots = static_cast<int>(std::size(AlarmPosKeywordBlock{}.keywords));

} // namespace

UiAlarmConditionPosKeywordDialog::UiAlarmConditionPosKeywordDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("POS Keyword Settings")), form_(new Ui::UiAlarmConditionPosKeywordDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(false);
    // The by-name connection inside setupUi looks for slots on contentWidget, not on this dialog,
    // so the on_ names alone would not connect these buttons.
    connect(form_->addPosKeywordPushButton, &QPushButton::clicked, this,
            &UiAlarmConditionPosKeywordDialog::on_addPosKeywordPushButton_clicked);
    connect(form_->deletePosKeywordPushButton, &QPushButton::clicked, this,
            &UiAlarmConditionPosKeywordDialog::on_deletePosKeywordPushButton_clicked);
}

UiAlarmConditionPosKeywordDialog::~UiAlarmConditionPosKeywordDialog() {
    delete form_;
}

void UiAlarmConditionPosKeywordDialog::setSettingTarget(AlarmPosKeywordBlock* block) {
    block_ = block;
}

void UiAlarmConditionPosKeywordDialog::initSetting(int /*alarmIndex*/) {
    loadSetting();
    modified_ = false;
}

int UiAlarmConditionPosKeywordDialog::keywordCapacity() const {
    return block_ != nullptr ? countWithin(block_->keywordCapacity, kPosKeywordSlots) : 0;
}

int UiAlarmConditionPosKeywordDialog::keywordCount() const {
    return form_->posKeywordlistWidget->count();
}

void UiAlarmConditionPosKeywordDialog::loadSetting() {
    QListWidget* list = form_->posKeywordlistWidget;
    list->clear();
    const int capacity = keywordCapacity();
    for (int slot = 0; slot < capacity; ++slot) {
        // Skipping empty slots closes gaps: slots "A", "", "B" are listed as A, B, and the next
        // save with pending edits puts them in slots 0 and 1 and clears slot 2. A slot number is
        // therefore no lasting identity for a keyword.
        const QString keyword = FixedTextField::read(block_->keywords[slot]);
        if (!keyword.isEmpty()) {
            list->addItem(keyword);
        }
    }
    // Both buttons are enabled first, because an earlier load or edit may have disabled either;
    // then the one that an empty or a full list rules out is disabled.
    form_->addPosKeywordPushButton->setEnabled(true);
    form_->deletePosKeywordPushButton->setEnabled(true);
    if (list->count() == 0) {
        form_->deletePosKeywordPushButton->setEnabled(false);
    } else if (list->count() >= capacity) {
        form_->addPosKeywordPushButton->setEnabled(false);
    }
}

void UiAlarmConditionPosKeywordDialog::saveSetting() {
    if (!modified_) {
        return;
    }
    if (block_ != nullptr) {
        const int capacity = keywordCapacity();
        // The smaller count keeps the writes within the slots in use, even if the block's capacity
        // is now lower than the list is long.
        const int count = std::min(keywordCount(), capacity);
        for (int slot = 0; slot < count; ++slot) {
            FixedTextField::write(block_->keywords[slot], form_->posKeywordlistWidget->item(slot)->text());
        }
        // The whole slot is zeroed, so a deleted keyword neither reappears at the next load nor
        // leaves characters behind. Slots past the capacity are not touched.
        for (int slot = count; slot < capacity; ++slot) {
            std::fill(std::begin(block_->keywords[slot]), std::end(block_->keywords[slot]), '\0');
        }
    }
    modified_ = false;
}

void UiAlarmConditionPosKeywordDialog::onContentModified() {
    modified_ = true;
    emit alarmModified();
}

// A press with nothing to add still counts as an edit, as every press of the two buttons does.
void UiAlarmConditionPosKeywordDialog::on_addPosKeywordPushButton_clicked() {
    const QString keyword = form_->posKeywordLineEdit->text();
    // Empty text is refused because loadSetting would skip it anyway. Duplicates are accepted.
    if (keywordCount() < keywordCapacity() && !keyword.isEmpty()) {
        form_->posKeywordlistWidget->addItem(keyword);
        form_->posKeywordLineEdit->clear();
    }
    // The count is read again after the add: with a capacity of 4 and 3 keywords listed, a
    // successful add makes 4 and shows the full message at once.
    if (keywordCount() >= keywordCapacity()) {
        showListFull();
    } else if (keywordCount() > 0) {
        form_->deletePosKeywordPushButton->setEnabled(true);
    }
    onContentModified();
}

void UiAlarmConditionPosKeywordDialog::showListFull() {
    form_->addPosKeywordPushButton->setEnabled(false);
    form_->warningMessageLabel->setText(QStringLiteral("The pos keyword is full!!"));
}

void UiAlarmConditionPosKeywordDialog::on_deletePosKeywordPushButton_clicked() {
    QListWidget* list = form_->posKeywordlistWidget;
    const int row = list->currentRow();
    if (row >= 0) {
        // takeItem hands ownership of the item to the caller, so it must be deleted here. Without
        // a current row, currentRow gives -1 and nothing is removed.
        delete list->takeItem(row);
    }
    if (keywordCount() < keywordCapacity()) {
        form_->addPosKeywordPushButton->setEnabled(true);
        form_->warningMessageLabel->clear();
    }
    if (keywordCount() == 0) {
        form_->deletePosKeywordPushButton->setEnabled(false);
    }
    onContentModified();
}

void UiAlarmConditionPosKeywordDialog::reject() {
    loadSetting();
    UiSetupBaseDialog::reject();
}

void UiAlarmConditionPosKeywordDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        titleBar->setTitle(tr("POS Keyword Settings"));
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmConditionPosKeywordDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}
