/*
 * Runs the setup page's general settings and the roles of monitors 2 to 4. Edits first live only
 * in the widgets, with a separate modified flag for the language and for the monitor roles. Apply
 * writes the settings and, once the write has succeeded, announces the change to the clients by
 * command; Cancel shows the stored values again. The constructor has to build the form before its
 * other steps, because they fill or read its widgets. Where code fills a combo box itself, it
 * blocks the signals or clears the flag afterwards, so that filling does not count as an edit.
 */
#include "setup/UiVadEdazaFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <iterator>

#include "core/IfGlobalObjects.h"
#include "interface/setup/user/ClientConfigurationExport.h"
#include "interface/setup/user/ClientConfigurationFile.h"
#include "interface/setup/user/LanguageListFile.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/ToggleSoftKeyboard.h"
#include "ui_UiVadEdazaFrame.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiDesktopControl.h"

namespace {

constexpr char kLanguageContext[] = "IfSystemCapability";
constexpr char kConfigurationFilter[] = "CFG-Files (*.cfg)";
constexpr int kExportFailedCode = 2000077;
constexpr int kOpenFileFailedCode = 4120010;
// The two ranges differ in whether this instance hears its own command. A command sent to every
// other client does not come back here, so modifyMonitorIni also has to deliver it locally.
constexpr int kEveryClient = 1;
constexpr int kEveryOtherClient = 2;
constexpr int kLanguageCommand = 1006;
constexpr int kMonitorsChangedCommand = 1004;
constexpr int kImportCommand = 1005;
constexpr int kColumnPadding = 32;
// Roles from Playback to Alarm Log belong to one monitor at a time.
constexpr int kFirstExclusiveRole = 2;
// Both bounds are indexes into kRoleNames, 2 for "Playback" and 6 for "Alarm Log". They have to
// move along when an entry is added or reordered there.
constexpr int kLastExclusiveRole = 6;

// The position in this list is the number stored as a monitor's role, so a changed order would
// give stored settings another meaning. The macro only marks the texts for translation; the lookup
// happens through tr() where a text is shown.
const char* const kRoleNames[] = {
    QT_TRANSLATE_NOOP("UiVadEdazaFrame", "Disable"),  QT_TRANSLATE_NOOP("UiVadEdazaFrame", "Preview"),
    QT_TRANSLATE_NOOP("UiVadEdazaFrame", "Playback"), QT_TRANSLATE_NOOP("UiVadEdazaFrame", "E-Map"),
    QT_TRANSLATE_NOOP("UiVadEdazaFrame", "Event Log"), QT_TRANSLATE_NOOP("UiVadEdazaFrame", "POS Log"),
    QT_TRANSLATE_NOOP("UiVadEdazaFrame", "Alarm Log"),
};
constexpr int kRoleCount = static_cast<int>(std::size(kRoleNames));

bool isExclusiveRole(int role) {
    return role >= kFirstExclusiveRole && role <= kLastExclusiveRole;
}

// Looks the language's name up as a source text in the context above. A name without a translation
// comes back unchanged, so the combo box still shows something readable.
QString languageText(const QString& name) {
    return QCoreApplication::translate(kLanguageContext, name.toUtf8().constData());
}

} // namespace

UiVadEdazaFrame::UiVadEdazaFrame()
    : UiFormObject(nullptr), form_(new Ui::UiVadEdazaFrame),
      screenCount_(IfMonitorSetting::getMonitorInfo().screenCount), waitDialog_(nullptr),
      desktopControl_(std::make_unique<UiDesktopControl>(this)) {
    form_->setupUi(this);
    setupUserTab();
    connect(form_->virtualKeyboardPushButton, &QPushButton::clicked, this, &UiVadEdazaFrame::vKeyboard);
    identity_.load();
    // From here on a changed language text marks the page modified. The later steps of the
    // constructor may set it off, and showSystemInformation clears the flag again once the stored
    // language is selected.
    connect(form_->generalLanguageCombo, &QComboBox::currentTextChanged, this,
            &UiVadEdazaFrame::on_generalLanguageCombo_currentIndexChanged);
    loadLanguageList();
    showSystemInformation();
    fitSystemTable();
    // Opening the page already stores and announces the language it shows. If the stored language
    // is not in the list, the combo box keeps its current entry, and that entry is what gets
    // stored. With an empty combo box the call returns at once.
    on_generalApplyButton_clicked();
    form_->tabWidget->setCurrentIndex(GeneralTab);
    readMonitorIni();
    connect(desktopControl_.get(), &UiDesktopControl::screenCountChanged, this,
            &UiVadEdazaFrame::onScreenCountChanged);
    connect(IfGlobalObjects::getInstance(), &IfGlobalObjects::monitorModified, &waitDialog_, &QWidget::hide);
}

UiVadEdazaFrame::~UiVadEdazaFrame() {
    // The table outlives the models it shows: its selection must not reach this frame while they go.
    form_->userListTableView->selectionModel()->disconnect(this);
    // Frees only the structure that holds the widget pointers. The widgets themselves are children
    // of the frame and go with the base class, after this body has run.
    delete form_;
}

// Only the tab in front is asked about. The monitor tab answers false even with changed roles,
// since those are handled by its own Apply and Cancel buttons; apply and leavePage pass over that
// tab in the same way.
bool UiVadEdazaFrame::isModified() {
    switch (form_->tabWidget->currentIndex()) {
    case GeneralTab:
        return generalModified_;
    case AccountTab:
        return accountModified_;
    default:
        return false;
    }
}

void UiVadEdazaFrame::setModified(bool modified) {
    modified_ = modified;
}

void UiVadEdazaFrame::apply() {
    switch (form_->tabWidget->currentIndex()) {
    case GeneralTab:
        on_generalApplyButton_clicked();
        break;
    case AccountTab:
        on_applyModifyPushButton_clicked();
        break;
    default:
        break;
    }
}

void UiVadEdazaFrame::leavePage() {
    switch (form_->tabWidget->currentIndex()) {
    case GeneralTab:
        on_generalCancelButton_clicked();
        break;
    case AccountTab:
        clearUserForm();
        break;
    default:
        break;
    }
}

void UiVadEdazaFrame::loadLanguageList() {
    const std::optional<QStringList> names = readLanguageList(QLatin1String(kLanguageListFile));
    if (!names) {
        return;
    }
    languages_ = *names;
    // Clearing and refilling moves the current entry several times. Without the blocker each move
    // would enable Apply and Cancel although nobody chose anything.
    const QSignalBlocker quiet(form_->generalLanguageCombo);
    form_->generalLanguageCombo->clear();
    for (const QString& name : languages_) {
        // The entry shows the translated text but carries the untranslated name as its data.
        // Selecting, storing and retranslating all go by that name, so they do not depend on the
        // language in use.
        form_->generalLanguageCombo->addItem(languageText(name), name);
    }
}

void UiVadEdazaFrame::showSystemInformation() {
    form_->generalSystemTable->setItem(0, 1, new QTableWidgetItem(identity_.getName()));
    form_->generalSystemTable->setItem(1, 1, new QTableWidgetItem(identity_.getVersion()));
    selectIdentityLanguage();
    setGeneralModified(false);
}

// Gives the table exactly the size of its contents. With texts 60 and 100 pixels wide, the columns
// become 92 and 132 and the table 92 + 1 + 132 + 1 = 226 wide. Two rows of 24 give a height of 2 *
// 24 + 2 = 50. A missing item counts as width 0.
void UiVadEdazaFrame::fitSystemTable() {
    QTableWidget* table = form_->generalSystemTable;
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    for (int row = 1; row < table->rowCount(); ++row) {
        table->setRowHeight(row, table->rowHeight(0));
    }
    const QFontMetrics metrics = table->fontMetrics();
    int width = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* item = table->item(row, column);
            widest = std::max(widest, item != nullptr ? metrics.boundingRect(item->text()).width() : 0);
        }
        table->setColumnWidth(column, widest + kColumnPadding);
        width += widest + kColumnPadding + 1;
    }
    table->setFixedSize(width, table->rowHeight(0) * table->rowCount() + 2);
}

void UiVadEdazaFrame::selectIdentityLanguage() {
    const int index = form_->generalLanguageCombo->findData(identity_.getLanguage());
    // A language that is not in the list gives -1. Setting that index would empty the selection,
    // so the current entry stays instead.
    if (index >= 0) {
        form_->generalLanguageCombo->setCurrentIndex(index);
    }
}

void UiVadEdazaFrame::setGeneralModified(bool modified) {
    generalModified_ = modified;
    form_->generalApplyButton->setEnabled(modified);
    form_->generalCancelButton->setEnabled(modified);
}

void UiVadEdazaFrame::showEvent(QShowEvent* event) {
    form_->userListTableView->resizeRowsToContents();
    form_->userListTableView->resizeColumnsToContents();
    fitSystemTable();
    UiFormObject::showEvent(event);
}

void UiVadEdazaFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        {
            // New entry texts and the repeated selection must not pass for an operator's choice. A
            // language chosen but not yet applied is dropped here, because showSystemInformation
            // selects the stored one and clears the flag.
            const QSignalBlocker quiet(form_->generalLanguageCombo);
            retranslateLanguages();
            showSystemInformation();
        }
        for (int slot = 0; slot < kRoleMonitors; ++slot) {
            for (int role = 0; role < roleCombo(slot)->count() && role < kRoleCount; ++role) {
                // Only the texts are replaced. Refilling the boxes would lose the chosen roles and
                // the marks that withhold a role from the other monitors.
                roleCombo(slot)->setItemText(role, tr(kRoleNames[role]));
            }
        }
    }
    UiFormObject::changeEvent(event);
}

void UiVadEdazaFrame::retranslateLanguages() {
    QComboBox* combo = form_->generalLanguageCombo;
    for (int index = 0; index < combo->count(); ++index) {
        combo->setItemText(index, languageText(combo->itemData(index).toString()));
    }
}

void UiVadEdazaFrame::on_generalLanguageCombo_currentIndexChanged(const QString&) {
    setGeneralModified(true);
}

void UiVadEdazaFrame::on_generalApplyButton_clicked() {
    if (form_->generalLanguageCombo->currentIndex() < 0) {
        return;
    }
    const QString language = form_->generalLanguageCombo->currentData().toString();
    const QString previous = identity_.getLanguage();
    identity_.setLanguage(language);
    // Not stored, not applied: the choice stays on the page for another Apply or a Cancel.
    if (!identity_.saveLanguage()) {
        // Puts the old language back in memory as well, so that a later Cancel selects what is
        // really stored and not the choice that failed.
        identity_.setLanguage(previous);
        warnWriteError();
        return;
    }
    QString text = QStringLiteral("Language=") + language;
    sendCmdToIPC(kEveryClient, kLanguageCommand, text);
    setGeneralModified(false);
}

void UiVadEdazaFrame::on_generalCancelButton_clicked() {
    selectIdentityLanguage();
    setGeneralModified(false);
}

// The signal comes after the tab has changed, so staying on a tab means switching back to it. That
// switch runs this slot again, nested in the first call. The early return keeps the outer call
// from checking the right to a tab that is no longer in front.
void UiVadEdazaFrame::on_tabWidget_currentChanged(int index) {
    if (index == AccountTab) {
        if (generalModified_ && !askBeforeLeavingGeneral()) {
            return;
        }
        checkAccountEntry();
    } else if (index == GeneralTab && accountModified_) {
        askBeforeLeavingAccount();
    }
}

// False when the operator chose to stay on "General".
bool UiVadEdazaFrame::askBeforeLeavingGeneral() {
    switch (askApplyModifiedConfiguration()) {
    case QMessageBox::Yes:
        on_generalApplyButton_clicked();
        return true;
    case QMessageBox::No:
        on_generalCancelButton_clicked();
        return true;
    default:
        form_->tabWidget->setCurrentIndex(GeneralTab);
        return false;
    }
}

void UiVadEdazaFrame::vKeyboard() {
    toggleSoftKeyboard();
}

bool UiVadEdazaFrame::runFileDialog(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

QString UiVadEdazaFrame::chosenFile(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void UiVadEdazaFrame::on_generalExportButton_clicked() {
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QLatin1String(kConfigurationFilter));
    // A name typed without an ending is completed with this one, so that the exported file passes
    // the dialog's own name filter at the next import.
    dialog.setDefaultSuffix(QStringLiteral("cfg"));
    if (!runFileDialog(dialog)) {
        return;
    }
    const QString target = chosenFile(dialog);
    if (target.isEmpty()) {
        return;
    }
    if (!ClientConfigurationExport().exportTo(target)) {
        showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kExportFailedCode), MessageBoxWarning,
                       this);
    }
}

void UiVadEdazaFrame::on_generalImportButton_clicked() {
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(QLatin1String(kConfigurationFilter));
    if (!runFileDialog(dialog)) {
        return;
    }
    const QString file = chosenFile(dialog);
    if (file.isEmpty()) {
        return;
    }
    if (!QFileInfo::exists(file)) {
        showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kOpenFileFailedCode),
                       MessageBoxWarning, this);
        return;
    }
    // Every client closes on the command: a file that is no configuration would close them for nothing.
    if (!ClientConfigurationFile::isConfiguration(file)) {
        showMessageBox(QString(), tr("File format error!"), MessageBoxWarning, this);
        return;
    }
    QString text = QStringLiteral("FileName=") + file;
    sendCmdToIPC(kEveryClient, kImportCommand, text);
}

// Slots 0, 1 and 2 stand for monitors 2, 3 and 4. The slot is not checked here, so callers have to
// stay below kRoleMonitors.
QComboBox* UiVadEdazaFrame::roleCombo(int slot) const {
    QComboBox* const combos[kRoleMonitors] = {form_->comboBox2, form_->comboBox3, form_->comboBox4};
    return combos[slot];
}

// Building the entries anew also makes each role selectable again, which wipes the marks left by
// markRole. Filling an empty box selects its first entry, so the caller has to block the signals.
void UiVadEdazaFrame::fillRoleCombos() {
    form_->comboBox1->clear();
    for (int slot = 0; slot < kRoleMonitors; ++slot) {
        roleCombo(slot)->clear();
        for (const char* name : kRoleNames) {
            roleCombo(slot)->addItem(tr(name));
        }
    }
}

// Shows the stored roles and drops what was chosen but not applied. The blockers keep the refill
// away from chooseRole, which would set the modified flag and overwrite previousRoles_ halfway
// through.
void UiVadEdazaFrame::readMonitorIni() {
    const QSignalBlocker quiet2(form_->comboBox2);
    const QSignalBlocker quiet3(form_->comboBox3);
    const QSignalBlocker quiet4(form_->comboBox4);
    form_->monitorGroupBox1->hide();
    monitorSetting_.load(screenCount_);
    fillRoleCombos();
    monitorTable_ = &IfMonitorSetting::getMonitorInfo();
    for (int slot = 0; slot < kRoleMonitors; ++slot) {
        const int monitor = slot + 2;
        const bool present = monitorTable_->screenCount >= monitor;
        const int stored = monitorTable_->appTypes[slot + 1];
        // A monitor that is not connected, or a stored number outside the list, falls back to 0,
        // "Disable". With two screens, slot 0 (monitor 2) is present, while slots 1 and 2 are
        // disabled and show 0. A stored 9 also becomes 0, as the list ends at 6.
        const int role = present && stored >= 0 && stored < kRoleCount ? stored : 0;
        roleCombo(slot)->setEnabled(present);
        roleCombo(slot)->setCurrentIndex(role);
        previousRoles_[slot] = role;
    }
    // A stored role that belongs to one monitor is not offered to the others.
    for (int slot = 0; slot < kRoleMonitors; ++slot) {
        markRole(slot, previousRoles_[slot], false);
    }
    setMonitorRolesModified(false);
}

void UiVadEdazaFrame::on_comboBox2_currentIndexChanged(int index) {
    chooseRole(0, index);
}

void UiVadEdazaFrame::on_comboBox3_currentIndexChanged(int index) {
    chooseRole(1, index);
}

void UiVadEdazaFrame::on_comboBox4_currentIndexChanged(int index) {
    chooseRole(2, index);
}

// Moves the claim on an exclusive role from the old choice to the new one. When monitor 2 goes
// from Playback (2) to E-Map (3), entry 2 becomes selectable again on monitors 3 and 4, and entry
// 3 is then greyed there.
void UiVadEdazaFrame::chooseRole(int slot, int role) {
    if (monitorTable_ == nullptr || monitorTable_->screenCount < slot + 2) {
        return;
    }
    setMonitorRolesModified(true);
    markRole(slot, previousRoles_[slot], true);
    markRole(slot, role, false);
    // Has to come last: the release above still needs the role chosen before.
    previousRoles_[slot] = role;
}

// Offers or withholds an exclusive role in the combo boxes of the monitors other than the slot's.
void UiVadEdazaFrame::markRole(int slot, int role, bool free) {
    if (!isExclusiveRole(role)) {
        return;
    }
    for (int other = 0; other < kRoleMonitors; ++other) {
        // A combo box uses a standard item model unless it is given another. With another model
        // the cast yields null and the box is passed over.
        auto* model = qobject_cast<QStandardItemModel*>(roleCombo(other)->model());
        QStandardItem* item = model != nullptr ? model->item(role) : nullptr;
        if (other == slot || item == nullptr) {
            continue;
        }
        item->setFlags(free ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
        item->setBackground(free ? QColor(Qt::white) : QColor(Qt::lightGray));
    }
}

void UiVadEdazaFrame::setMonitorRolesModified(bool modified) {
    monitorRolesModified_ = modified;
    form_->applyPushButton->setEnabled(modified);
    form_->cancelPushButton->setEnabled(modified);
}

void UiVadEdazaFrame::on_applyPushButton_clicked() {
    // The box stays up until monitorModified arrives, which the constructor ties to its hide(), or
    // until modifyMonitorIni fails to write and hides it itself.
    waitDialog_.show();
    reattachSoftKeyboard();
    modifyMonitorIni();
}

void UiVadEdazaFrame::modifyMonitorIni() {
    // Loads the settings again before the roles are put in, so the save starts from the state of
    // this load and the present screen count.
    monitorSetting_.load(screenCount_);
    monitorTable_ = &IfMonitorSetting::getMonitorInfo();
    // Monitor 1 offers no choice on this page, its group box being hidden. It is set to 1, which
    // is "Preview" in the role list.
    monitorTable_->appTypes[0] = 1;
    for (int slot = 0; slot < kRoleMonitors; ++slot) {
        monitorTable_->appTypes[slot + 1] = roleCombo(slot)->currentIndex();
    }
    // The other instances read the roles from the file: roles that were not stored are not announced.
    if (!monitorSetting_.save()) {
        waitDialog_.hide();
        warnWriteError();
        return;
    }
    setMonitorRolesModified(false);
    QString text;
    sendCmdToIPC(kEveryOtherClient, kMonitorsChangedCommand, text);
    // The page runs inside a client instance, which the channel leaves out of "every other": the roles take
    // effect here too, and the first instance's answer 1008 then closes the wait box.
    UiGlobalHolder::getInstance()->deliverHere(kMonitorsChangedCommand, text);
}

void UiVadEdazaFrame::on_cancelPushButton_clicked() {
    readMonitorIni();
}

void UiVadEdazaFrame::onScreenCountChanged(int count) {
    screenCount_ = count;
    // Refilling now would throw away roles the operator is still choosing. The new count is kept
    // all the same, and the next Apply or Cancel loads the settings with it.
    if (!monitorRolesModified_) {
        readMonitorIni();
    }
}
