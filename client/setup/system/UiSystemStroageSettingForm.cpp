/*
 * Shows the disks a recorder uses and lets the operator edit its retention settings.
 * refreshStorage() is the hub: it reads the lists into the request object, empties and refills the
 * tables, loads the options and clears the modified flag. An edit sets that flag, which turns
 * Apply and Cancel on. Apply checks the day fields, writes them into the same record, sends it and
 * reads again; Cancel loads the fields from the record. Views and tools taken off the page stay
 * alive, so the code goes on filling and switching them.
 */
#include "setup/system/UiSystemStroageSettingForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QIntValidator>
#include <QMainWindow>
#include <QMessageBox>
#include <QTableView>

#include <algorithm>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/SetupAreaOwner.h"
#include "setup/UiCautionBox.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "setup/system/ProgressBarDelegate.h"
#include "setup/system/UiHdCalculatorDialog.h"
#include "setup/system/UiHddSmartDialog.h"
#include "ui_UiSystemStroageSettingForm.h"
#include "widgets/UiProgressBarDialog.h"

namespace {

constexpr int kStoragePageFewestDays = 1;
constexpr int kStoragePageMostDays = 365;
constexpr int kStoragePageDayDigits = 3;
constexpr int kStoragePageWidthMargin = 100;
constexpr int kStoragePageTableSlack = 5;
// Tab positions once "Create" is gone. After removeToolTabs() only index 0 is left, and QTabWidget
// ignores a request for index 1.
constexpr int kStoragePageFreeTab = 1;
constexpr int kStoragePageUsedTab = 0;
// A relative path, so the icon is looked up from the working directory of the process.
constexpr const char* kStoragePageKeyboardIcon = "./images/SoftKeyboard/soft-keyboard.png";

// A day field as the recorder takes it: base 10, 0 when empty or no number.
int32_t storagePageDays(const QLineEdit* field) {
    // toInt() also fails on a number too large for an int, so that gives 0 as well and fails the
    // range check.
    bool read = false;
    const int days = field->text().toInt(&read, 10);
    return read ? days : 0;
}

bool storagePageDaysInRange(const QLineEdit* field) {
    const int32_t days = storagePageDays(field);
    return days >= kStoragePageFewestDays && days <= kStoragePageMostDays;
}

} // namespace

UiSystemStroageSettingForm::UiSystemStroageSettingForm()
    : calculator_(new UiHdCalculatorDialog(nullptr)), smartDialog_(new UiHddSmartDialog(nullptr)),
      progressDialog_(new UiProgressBarDialog(nullptr)), form_(new Ui::UiSystemStroageSettingForm) {
    // Creates the widgets and connects the on_..._ slots by name, so those slots can already run
    // during the rest of this constructor.
    form_->setupUi(this);
    initTables();
    removeToolTabs();
    storageSetting_.initDataStructure();
    // Both pointers are taken once. refreshStorage() calls initDataStructure() again and goes on
    // using them, so they have to stay valid across that call.
    diskList_ = storageSetting_.getDiskListRecord();
    diskArrayList_ = storageSetting_.getDiskArrayListRecord();
    smartDialog_->setStorageSetting(&storageSetting_);
    smartDialog_->setDiskListRecord(diskList_);
    hideTools();
    // The dialog's own Cancel closes it; its rejected() is the one signal of that click the page can hear.
    connect(progressDialog_, &QDialog::rejected, this, &UiSystemStroageSettingForm::onCancelFormatclicked);
    // Taking tabs out can change the current index and run on_storageTabWidget_currentChanged(),
    // so the remembered index is set after removeToolTabs().
    currentTabIndex_ = 0;
    form_->swKeyboardPushButton->setIcon(QIcon(QString::fromLatin1(kStoragePageKeyboardIcon)));
    // The main window's class lives above this library; its slot is reached by name.
    if (QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow(); mainWindow != nullptr) {
        connect(form_->swKeyboardPushButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    form_->addUsedPushButton->setEnabled(false);
    form_->removUsedPushButton->setEnabled(false);
    form_->singleRadioButton->setChecked(true);
    form_->singleRadioButton->setEnabled(false);
    prepareDayField(form_->deleteRecordLineEdit);
    prepareDayField(form_->deleteEventLineEdit);
    formatButtons_.clear();
    // setModel() gives a view a new selection model, so these connections must come after
    // initTables(). A later setModel() would leave them on the old one.
    connect(form_->storageUsedTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiSystemStroageSettingForm::onUsedSelectionChanged);
    connect(form_->storageFreeTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiSystemStroageSettingForm::onFreeSelectionChanged);
    setModified(false);
}

UiSystemStroageSettingForm::~UiSystemStroageSettingForm() {
    // The delegates go before the views that use them are destroyed with the page. Deleting form_
    // frees just the struct of widget pointers, not the widgets. The three dialogs were made
    // without a parent, so nobody else deletes them; smartDialog_ also holds a pointer to
    // storageSetting_, which as a member outlives this body.
    clearFormatButtons();
    delete freeCheckBoxDelegate_;
    delete usedCheckBoxDelegate_;
    delete raidCheckBoxDelegate_;
    delete freeProgressDelegate_;
    delete usedProgressDelegate_;
    delete raidProgressDelegate_;
    delete form_;
    delete progressDialog_;
    delete smartDialog_;
    delete calculator_;
}

// Leaves "System Storage" alone: "Create" goes first, then the two tabs that follow it.
void UiSystemStroageSettingForm::removeToolTabs() {
    form_->storageTabWidget->removeTab(0);
    form_->storageTabWidget->setCurrentIndex(0);
    // Each removal moves the later tabs down by one, so the same index is removed twice: the tab
    // that was at 2 is at 1 for the second call. removeTab() does not delete the page, so the
    // views on it can still be used.
    form_->storageTabWidget->removeTab(1);
    form_->storageTabWidget->removeTab(1);
}

// Hidden widgets keep working for the code that sets their state. raid10RadioButton_2 is the
// exception to lasting hiding: fillStorageTables() sets its visibility again from the number of
// disks.
void UiSystemStroageSettingForm::hideTools() {
    const QList<QWidget*> tools = {form_->label_5,           form_->storageRaidTableView,    form_->raid0RadioButton_2,
                                   form_->raid10RadioButton_2, form_->raid1RadioButton_2,     form_->raidRadioButton_3,
                                   form_->addStroageuPushButton, form_->removeRaidPushButton, form_->tab,
                                   form_->addStroageuPushButton_2, form_->removUsedPushButton, form_->pushButton,
                                   form_->pushButton_2,      form_->backToRootPushButton_2};
    for (QWidget* tool : tools) {
        tool->hide();
    }
}

void UiSystemStroageSettingForm::prepareDayField(QLineEdit* field) {
    field->setMaxLength(kStoragePageDayDigits);
    // The validator lets unfinished input such as an empty field or 0 stand while typing, so
    // dayFieldsAreValid() still has to check on Apply. The field is its parent and deletes it.
    field->setValidator(new QIntValidator(kStoragePageFewestDays, kStoragePageMostDays, field));
}

// Builds the list anew from the members at each call, so it must not be called before initTables()
// has created the delegates; the entries would hold null pointers.
QList<UiSystemStroageSettingForm::StorageView> UiSystemStroageSettingForm::storageViews() {
    return {{form_->storageFreeTableView, &freeModel_, freeCheckBoxDelegate_, freeProgressDelegate_},
            {form_->storageUsedTableView, &usedModel_, usedCheckBoxDelegate_, usedProgressDelegate_},
            {form_->storageRaidTableView, &raidModel_, raidCheckBoxDelegate_, raidProgressDelegate_}};
}

// Models come first, because hiding a column needs a header that already has it, and the delegates
// come before storageViews() copies their pointers.
void UiSystemStroageSettingForm::initTables() {
    form_->storageFreeTableView->setModel(&freeModel_);
    form_->storageUsedTableView->setModel(&usedModel_);
    form_->storageRaidTableView->setModel(&raidModel_);
    freeCheckBoxDelegate_ = new ChedkBoxDelegate(form_->storageFreeTableView);
    usedCheckBoxDelegate_ = new ChedkBoxDelegate(form_->storageUsedTableView);
    raidCheckBoxDelegate_ = new ChedkBoxDelegate(form_->storageRaidTableView);
    freeProgressDelegate_ = new ProgressBarDelegate(form_->storageFreeTableView);
    usedProgressDelegate_ = new ProgressBarDelegate(form_->storageUsedTableView);
    raidProgressDelegate_ = new ProgressBarDelegate(form_->storageRaidTableView);
    for (const StorageView& table : storageViews()) {
        table.view->setSelectionMode(QAbstractItemView::SingleSelection);
        table.view->setItemDelegateForColumn(table.model->getCheckBoxColumn(), table.checkBoxDelegate);
        table.view->setItemDelegateForColumn(table.model->getProgressColumn(), table.progressDelegate);
        table.view->hideColumn(table.model->getProgressColumn());
        // Column 0 of the free table is the disk id, which the model needs to tell rows apart but
        // the operator does not need to see.
        table.view->hideColumn(0);
    }
    // These two are fixed numbers, while the loop asks the model for its columns; a new column
    // order in the used model has to be followed here.
    form_->storageUsedTableView->hideColumn(1);
    form_->storageUsedTableView->hideColumn(8);
    form_->singleRadioButton->setChecked(true);
    attachSelectionModels();
}

// Hands each model and check box delegate the selection model and mode its view has now.
// refreshStorage() repeats this before filling, so they do not keep an earlier one.
void UiSystemStroageSettingForm::attachSelectionModels() {
    for (const StorageView& table : storageViews()) {
        const int mode = table.view->selectionMode();
        table.model->setSelectionModel(table.view->selectionModel(), mode, nullptr);
        table.checkBoxDelegate->setSelectionModel(table.view->selectionModel(), mode);
    }
}

bool UiSystemStroageSettingForm::isModified() {
    return modified_;
}

// The one place that changes modified_, so that Apply and Cancel are enabled exactly while the
// flag is set.
void UiSystemStroageSettingForm::setModified(bool modified) {
    form_->applyPushButton->setEnabled(modified);
    form_->cancelPushButton->setEnabled(modified);
    modified_ = modified;
}

void UiSystemStroageSettingForm::apply() {
    on_applyPushButton_clicked();
}

void UiSystemStroageSettingForm::refreshSetting() {
    form_->addUsedPushButton->setEnabled(false);
    form_->removUsedPushButton->setEnabled(false);
    refreshStorage();
    hideProgressColumns();
    setModified(false);
}

// Hides again what initTables() hid at the start, so that a refresh leaves no progress column on
// view.
void UiSystemStroageSettingForm::hideProgressColumns() {
    for (const StorageView& table : storageViews()) {
        table.view->hideColumn(table.model->getProgressColumn());
    }
}

void UiSystemStroageSettingForm::setCurrentTab(int index) {
    form_->storageTabWidget->setCurrentIndex(index);
}

void UiSystemStroageSettingForm::refreshStorage() {
    attachSelectionModels();
    storageSetting_.initDataStructure();
    storageRead_ = storageSetting_.getStorageInfo();
    // The buttons were made for rows of the earlier read, so they go before those rows do. The
    // tables are emptied whether or not the read worked; a failed one therefore leaves no old
    // disks on view.
    clearFormatButtons();
    freeModel_.removeAllRows();
    usedModel_.removeAllRows();
    raidModel_.removeAllRows();
    if (storageRead_) {
        fillStorageTables();
    } else {
        clearStorageOptions();
    }
    showReadState();
    resizeViewsToContents();
    adjustTableWidths();
    setModified(false);
}

void UiSystemStroageSettingForm::clearFormatButtons() {
    qDeleteAll(formatButtons_);
    // qDeleteAll() leaves the dead pointers in the list. Without clear() the next refresh or the
    // destructor would delete them a second time.
    formatButtons_.clear();
}

void UiSystemStroageSettingForm::resizeViewsToContents() {
    for (const StorageView& table : storageViews()) {
        table.view->resizeRowsToContents();
        table.view->resizeColumnsToContents();
    }
}

void UiSystemStroageSettingForm::fillStorageTables() {
    loadStorageOptions();
    showStorageLevel();
    // RAID 10 needs at least four disks: with 3 the choice is hidden, with 4 it is shown.
    form_->raid10RadioButton_2->setVisible(countOfDisksUpToSingle() >= 4);
    // The last argument is the storage level to show: 0 for free disks, 1 for single disks, 2 for
    // RAID, in line with the tests in showStorageLevel().
    fillTableFromDiskArrayList(freeModel_, form_->storageFreeTableView, 0);
    fillTableFromDiskList(usedModel_, 1);
    fillTableFromDiskList(raidModel_, 2);
}

void UiSystemStroageSettingForm::showStorageLevel() {
    // Single wins over RAID: levels 0, 1 and 5 together give single, 0 and 5 give RAID, and a list
    // with neither falls back to single. The lambdas capture nothing, because the parameter is a
    // plain function pointer.
    const bool single = diskListHoldsLevel([](int32_t level) { return level == 1; });
    const bool raid = !single && diskListHoldsLevel([](int32_t level) { return level >= 2; });
    form_->singleRadioButton->setChecked(!raid);
    form_->raidRadioButton->setChecked(raid);
    form_->raidWidget->setEnabled(raid);
}

// A disk list that was not read leaves nothing to show or to apply: its table and options stay empty and off,
// rather than show what an earlier read left or zero days as the recorder's.
void UiSystemStroageSettingForm::showReadState() {
    form_->storageUsedTableView->setEnabled(storageRead_);
    form_->groupBox_2->setEnabled(storageRead_);
}

void UiSystemStroageSettingForm::loadStorageOptions() {
    // Cancel also comes through here, and after a failed read the record holds nothing worth
    // showing.
    if (!storageRead_) {
        clearStorageOptions();
        return;
    }
    const StorageOptions& options = diskList_->options;
    form_->overWriteEnalbeCheckBox->setChecked(options.overwrite != 0);
    form_->deleteEventAndAlarmCheckBox->setChecked(options.deleteEventsAndAlarms != 0);
    // setChecked() raises no clicked(), so the slot that switches the day field does not run and
    // its state is set by hand.
    form_->deleteEventLineEdit->setEnabled(options.deleteEventsAndAlarms != 0);
    form_->deleteEventLineEdit->setText(QString::number(options.deleteEventsAndAlarmsDays));
    form_->deleteRecordedDataCheckBox->setChecked(options.deleteRecordedData != 0);
    form_->deleteRecordLineEdit->setEnabled(options.deleteRecordedData != 0);
    form_->deleteRecordLineEdit->setText(QString::number(options.deleteRecordedDataDays));
    // Has to come last: setText() runs the textChanged slots, which mark the page as modified.
    setModified(false);
}

void UiSystemStroageSettingForm::clearStorageOptions() {
    for (QCheckBox* box : {form_->overWriteEnalbeCheckBox, form_->deleteEventAndAlarmCheckBox,
                           form_->deleteRecordedDataCheckBox}) {
        box->setChecked(false);
    }
    for (QLineEdit* field : {form_->deleteEventLineEdit, form_->deleteRecordLineEdit}) {
        // Clearing a field that held text runs its textChanged slot too, hence the
        // setModified(false) at the end.
        field->clear();
        field->setEnabled(false);
    }
    setModified(false);
}

void UiSystemStroageSettingForm::on_applyPushButton_clicked() {
    if (!dayFieldsAreValid()) {
        return;
    }
    // setStorageOptions() takes no arguments; it is the record filled here that carries the edits,
    // so the order matters.
    storeStorageOptions();
    if (!cautionUnlessApplied(storageSetting_.setStorageOptions(), this)) {
        // Leaves without a refresh, so the operator's entries stay in the fields and Apply can be
        // pressed again.
        setModified(true);
        return;
    }
    // Reads the recorder again after a successful change, so the page shows what it now holds
    // rather than what was typed.
    refreshStorage();
    setModified(false);
}

// A checked field out of range would ask the recorder to delete after 0 or more than 365 days.
bool UiSystemStroageSettingForm::dayFieldsAreValid() {
    // A field whose box is off is not tested: empty passes then, while with the box on, empty, 0
    // and 366 fail and 365 passes. Both results are worked out first, so two bad fields give one
    // caution.
    const bool recordValid =
        !form_->deleteRecordedDataCheckBox->isChecked() || storagePageDaysInRange(form_->deleteRecordLineEdit);
    const bool eventValid =
        !form_->deleteEventAndAlarmCheckBox->isChecked() || storagePageDaysInRange(form_->deleteEventLineEdit);
    if (recordValid && eventValid) {
        return true;
    }
    UiCautionBox::showCaution(tr("Please enter an integer between 1 and 365"), this);
    return false;
}

void UiSystemStroageSettingForm::storeStorageOptions() {
    StorageOptions& options = diskList_->options;
    options.overwrite = form_->overWriteEnalbeCheckBox->isChecked() ? 1 : 0;
    options.deleteEventsAndAlarms = form_->deleteEventAndAlarmCheckBox->isChecked() ? 1 : 0;
    // The days are written even when their box is off; an empty field is then stored as 0.
    options.deleteEventsAndAlarmsDays = storagePageDays(form_->deleteEventLineEdit);
    options.deleteRecordedData = form_->deleteRecordedDataCheckBox->isChecked() ? 1 : 0;
    options.deleteRecordedDataDays = storagePageDays(form_->deleteRecordLineEdit);
}

void UiSystemStroageSettingForm::on_cancelPushButton_clicked() {
    loadStorageOptions();
    setModified(false);
}

void UiSystemStroageSettingForm::on_storageTabWidget_currentChanged(int index) {
    // Also ends the call that setCurrentIndex() causes below when the operator stays. Without it
    // the question would be asked a second time.
    if (index == currentTabIndex_) {
        return;
    }
    if (currentTabIndex_ == 0 && isModified() && !settleChangesBeforeLeaving()) {
        // The signal comes after the tab has changed, so staying means switching back.
        // currentTabIndex_ must still hold the old index here.
        form_->storageTabWidget->setCurrentIndex(currentTabIndex_);
        return;
    }
    currentTabIndex_ = index;
}

void UiSystemStroageSettingForm::on_backToRootPushButton_2_clicked() {
    if (currentTabIndex_ == 0 && isModified()) {
        // The answer is not needed, as this slot changes no tab that would have to be held back.
        settleChangesBeforeLeaving();
    }
}

// Yes goes through the same path as the Apply button and No through the same as Cancel; the Cancel
// answer leaves fields and flag alone.
bool UiSystemStroageSettingForm::settleChangesBeforeLeaving() {
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Yes) {
        apply();
    } else if (answer == QMessageBox::No) {
        on_cancelPushButton_clicked();
    }
    return answer != QMessageBox::Cancel;
}

void UiSystemStroageSettingForm::on_deleteRecordLineEdit_textChanged(const QString&) {
    // Runs at each character typed, so Apply goes on before the number is complete; the range is
    // not checked until then.
    setModified(true);
}

void UiSystemStroageSettingForm::on_deleteEventLineEdit_textChanged(const QString&) {
    setModified(true);
}

void UiSystemStroageSettingForm::on_deleteRecordedDataCheckBox_clicked() {
    setModified(true);
}

void UiSystemStroageSettingForm::on_deleteEventAndAlarmCheckBox_clicked() {
    setModified(true);
}

void UiSystemStroageSettingForm::on_overWriteEnalbeCheckBox_clicked() {
    setModified(true);
}

// The overload without a parameter runs for the same click and marks the page as modified; this
// one just lets the day field follow the box.
void UiSystemStroageSettingForm::on_deleteRecordedDataCheckBox_clicked(bool checked) {
    form_->deleteRecordLineEdit->setEnabled(checked);
}

void UiSystemStroageSettingForm::on_deleteEventAndAlarmCheckBox_clicked(bool checked) {
    form_->deleteEventLineEdit->setEnabled(checked);
}

void UiSystemStroageSettingForm::on_deleteRecordLineEdit_lostFocus() {
    // Empty and 0 both read as 0 and become 1. A number such as 400 is left alone for
    // dayFieldsAreValid() to refuse.
    if (storagePageDays(form_->deleteRecordLineEdit) == 0) {
        form_->deleteRecordLineEdit->setText(QStringLiteral("1"));
    }
}

void UiSystemStroageSettingForm::on_deleteEventLineEdit_lostFocus() {
    if (storagePageDays(form_->deleteEventLineEdit) == 0) {
        form_->deleteEventLineEdit->setText(QStringLiteral("1"));
    }
}

void UiSystemStroageSettingForm::on_addStroageuPushButton_2_clicked() {
    form_->storageTabWidget->setCurrentIndex(1);
}

void UiSystemStroageSettingForm::on_addStroageuPushButton_clicked() {
    form_->storageTabWidget->setCurrentIndex(1);
}

void UiSystemStroageSettingForm::resizeTables() {
    // The columns have to be fitted to their contents first, because adjustTableWidths() adds up
    // the widths they have then.
    resizeViewsToContents();
    adjustTableWidths();
}

// Without a setup area there is no width to fit to.
void UiSystemStroageSettingForm::adjustTableWidths() {
    SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    // A frame 900 wide leaves 800 for a table.
    const int available = frame->width() - kStoragePageWidthMargin;
    const int remembered = form_->storageTabWidget->currentIndex();
    form_->storageTabWidget->setCurrentIndex(kStoragePageFreeTab);
    fitTableWidth(form_->storageFreeTableView, freeModel_, available);
    form_->storageTabWidget->setCurrentIndex(kStoragePageUsedTab);
    fitTableWidth(form_->storageUsedTableView, usedModel_, available);
    form_->storageTabWidget->setCurrentIndex(remembered);
}

void UiSystemStroageSettingForm::fitTableWidth(QTableView* view, const UiSystemTableModel& model, int available) {
    int sum = 0;
    for (int column = 0; column < model.columnCount(); ++column) {
        // A hidden column counts as 0, so the sum covers just what is on view.
        sum += view->columnWidth(column);
    }
    // Columns adding up to 595 give a minimum of 600 when 800 is available, but 500 when that is
    // all there is, so a wide table does not force the page beyond the frame.
    view->setMinimumWidth(std::min(sum + kStoragePageTableSlack, available));
}

void UiSystemStroageSettingForm::showEvent(QShowEvent* event) {
    // The frame may have another width than at the last refresh, so the tables are fitted again at
    // each show.
    resizeTables();
    UiFormObject::showEvent(event);
}

void UiSystemStroageSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Resets the texts set in the form file; the table rows are not refilled here.
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}

// The empty slots from here on do nothing when called, but they are declared in the header and the
// code generated by moc refers to them, so a body can go only together with its declaration.
void UiSystemStroageSettingForm::onResetPushButtonclicked() {}

void UiSystemStroageSettingForm::onDonePushButtonclicked() {}

void UiSystemStroageSettingForm::timerFunction() {}

void UiSystemStroageSettingForm::timerFunction1() {}

void UiSystemStroageSettingForm::timerFunction2() {}

void UiSystemStroageSettingForm::on_raidDeletePushButton_clicked() {}

void UiSystemStroageSettingForm::on_raidCreatePushButton_clicked() {}

void UiSystemStroageSettingForm::on_raidResetPushButton_clicked() {}
