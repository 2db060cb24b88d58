/*
 * Runs a settings page with two editable tabs that share one cached SystemConfigurationRecord.
 * refreshSetting fetches the record, users and versions and fills the controls; an apply writes
 * the controls into the record, sends it, then fetches and shows it again. Control signals also
 * fire while code fills the form, so a load ends by clearing the modified flag, and a language
 * change blocks that flag while it lasts. currentTab remembers the tab last accepted, which lets a
 * tab change ask about pending edits before it counts. Capability limits are put on the controls
 * before values are set.
 */
#include "setup/system/UiSystemConfigurationForm.h"

#include "ui_UiSystemConfigurationForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstddef>
#include <tuple>

#include "core/CurrentSetupDevice.h"
#include "core/FixedTextField.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/LanguageAndTimeZoneLists.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/system/UiSystemBasicSettingForm.h"
#include "setup/user/UiUpgradeDialog.h"
#include "setup/user/UiUpgradeProgresDialog.h"
#include "setup/user/UiUpgradeWarningDialog.h"
#include "widgets/DateEditObjectEventFilter.h"
#include "widgets/KyvCalendarDialog.h"
#include "widgets/ShowMessageBox.h"

namespace {

// Passed to getCapabilityFilePath to pick the capability file from which both the advanced and the
// basic record are read.
constexpr int kConfigurationSystemCapabilityKind = 1;
// These two must match the page order of the tab widget. Any other index counts as a tab without
// settings: apply does nothing there and leaving it asks nothing.
constexpr int kGeneralTab = 0;
constexpr int kAdvancedTab = 1;

// The week rule's key, most significant first: month, week, weekday, hour.
using WeekRuleKey = std::tuple<int, int, int, int>;

} // namespace

// The order matters. The basic form has to exist before initControls, because resetControls hands
// it the capability record and clears it. The by-name connections made in setupUi are live from
// the start, so the modified flags are cleared near the end, after the controls have been filled.
UiSystemConfigurationForm::UiSystemConfigurationForm(QWidget* parent)
    : UiFormObject(parent), startCalendar(std::make_unique<KyvCalendarDialog>()),
      endCalendar(std::make_unique<KyvCalendarDialog>()),
      startDateFilter(new DateEditObjectEventFilter(this)),
      endDateFilter(new DateEditObjectEventFilter(this)), ui(new Ui::UiSystemConfigurationForm) {
    ui->setupUi(this);
    upgrade = new UiUpgradeDialog(this);
    embedBasicForm();
    initControls();
    // Both record pointers are taken once and kept for the form's life; later loads read through
    // them and do not ask for them again.
    configurationRecord = configuration.getConfigurationRecord();
    userSetting.initDataStructure();
    userList = userSetting.getRecord();
    initKeyboardButton();
    initCalendars();
    // The temperature box is hidden but still in use: loading selects the recorder's unit in it
    // and writeAdvancedTab reads it back. Dropping it from either side would change the unit that
    // is sent.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->label_4), static_cast<QWidget*>(ui->tempetureComboBox),
                            static_cast<QWidget*>(ui->label_5)}) {
        hidden->hide();
    }
    // The form filters its own events, which is how eventFilter gets to see WindowActivate.
    installEventFilter(this);
    setModified(false);
    basicForm->setModified(false);
    // Only now: the steps above change the tab and must not run the tab-change handling.
    connect(ui->sysetmConfigurationTabWidget, &QTabWidget::currentChanged, this,
            &UiSystemConfigurationForm::on_sysetmConfigurationTabWidget_currentChanged);
}

UiSystemConfigurationForm::~UiSystemConfigurationForm() {
    // Frees only the generated struct of pointers. The widgets are children and go later, in the
    // QWidget destructor, so the two calendar dialogs, being members, are destroyed while the date
    // edits they refer to still exist.
    delete ui;
}

void UiSystemConfigurationForm::embedBasicForm() {
    basicForm = new UiSystemBasicSettingForm(ui->tab_system);
    // The basic form gets the address of this form's own configuration object, so both tabs read
    // and write the same cached record.
    basicForm->setConfiguration(&configuration);
    // The cast result is used unchecked, so the layout of tab_system in the .ui file has to stay a
    // QVBoxLayout.
    auto* layout = qobject_cast<QVBoxLayout*>(ui->tab_system->layout());
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->insertWidget(0, basicForm);
}

void UiSystemConfigurationForm::initControls() {
    ui->sysetmConfigurationTabWidget->setCurrentIndex(kGeneralTab);
    for (QDateEdit* edit : {ui->startDateEdit, ui->endDateEdit}) {
        edit->setMinimumDate(QDate(1601, 1, 1));
    }
    const QStringList months = {tr("January"),   tr("February"), tr("March"),    tr("April"),
                                tr("May"),       tr("June"),     tr("July"),     tr("August"),
                                tr("September"), tr("October"),  tr("November"), tr("December")};
    // The index is what gets stored, not the text: January is 0 and December is 11. The same list
    // goes into both boxes, so periodIsValid can compare their indexes.
    ui->stratMonthComboBox->addItems(months);
    ui->endMonthComboBox->addItems(months);
    // Runs before connectEditSignals, so that setting up the controls does not reach setModified
    // through those connections.
    resetControls();
    connectEditSignals();
}

// These signals fire for changes made by code as well as by the operator. Whatever fills these
// controls must therefore finish with setModified(false), as loadAdvancedTab and refreshSetting
// do, or the page would ask about changes nobody made.
void UiSystemConfigurationForm::connectEditSignals() {
    for (QDateEdit* edit : {ui->startDateEdit, ui->endDateEdit}) {
        connect(edit, &QDateEdit::dateChanged, this, &UiSystemConfigurationForm::ondateChanged);
    }
    for (QTimeEdit* edit : {ui->startTimeEdit, ui->endTimeEdit, ui->hhTimeEdit, ui->ssTimeEdit,
                            ui->strathhTimeEdit, ui->endhhTimeEdit, ui->dailyLightBiasTimeEdit}) {
        connect(edit, &QTimeEdit::timeChanged, this, &UiSystemConfigurationForm::ontimeChanged);
    }
    for (QComboBox* box :
         {ui->stratMonthComboBox, ui->startNumberComboBox, ui->startWeekDayComboBox, ui->endMonthComboBox,
          ui->endNumberComboBox, ui->endWeekdayComboBox, ui->defaultUserComboBox, ui->tempetureComboBox,
          ui->playbackModeComboBox, ui->dateFormatComboBox}) {
        connect(box, &QComboBox::currentIndexChanged, this,
                &UiSystemConfigurationForm::oncomboBoxcurrentIndexChanged);
    }
}

// The main window's class lives above this library; its keyboard slot is reached by name.
void UiSystemConfigurationForm::initKeyboardButton() {
    ui->swKeyboardPushButton->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    // Without a main window the button stays unconnected and a click on it does nothing.
    if (mainWindow != nullptr) {
        connect(ui->swKeyboardPushButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
}

void UiSystemConfigurationForm::initCalendars() {
    // Each date edit has its own filter object, so the signal's source tells which calendar to
    // toggle and the slots need no sender lookup.
    ui->startDateEdit->installEventFilter(startDateFilter);
    connect(startDateFilter, &DateEditObjectEventFilter::showCalander, this,
            &UiSystemConfigurationForm::oncalanderPushButtonclicked);
    startCalendar->setDateEdit(ui->startDateEdit);
    ui->endDateEdit->installEventFilter(endDateFilter);
    connect(endDateFilter, &DateEditObjectEventFilter::showCalander, this,
            &UiSystemConfigurationForm::oncalanderPushButton2_clicked);
    endCalendar->setDateEdit(ui->endDateEdit);
}

bool UiSystemConfigurationForm::isModified() {
    // Covers both tabs, whereas the modified member alone stands for the advanced tab.
    return modified || basicForm->isModified();
}

void UiSystemConfigurationForm::setModified(bool value) {
    // While retranslate runs, calls with true and with false are both ignored. The flag and the
    // two buttons thus keep the state they had before the language change.
    if (languageChanging) {
        return;
    }
    ui->advancedApplyPushButton->setEnabled(value);
    ui->advancedCancelPushButton->setEnabled(value);
    modified = value;
}

void UiSystemConfigurationForm::apply() {
    // Applies just the accepted tab. Edits on the other one cannot be pending as long as tab
    // changes pass through leaveTab, which applies or discards them first.
    if (currentTab == kGeneralTab) {
        basicForm->on_applyPushButton_clicked();
    } else if (currentTab == kAdvancedTab) {
        on_advancedApplyPushButton_clicked();
    }
}

void UiSystemConfigurationForm::setCurrentTab(int index) {
    // Goes through the tab widget, so a change requested by code meets the same question about
    // unapplied edits as a click on a tab.
    ui->sysetmConfigurationTabWidget->setCurrentIndex(index);
}

void UiSystemConfigurationForm::resetControls() {
    applyCapabilityItems();
    basicForm->clearControls();
}

void UiSystemConfigurationForm::readCapabilityRecords() {
    QString path;
    IfSetupTreeView lookup(nullptr);
    // The lookup object is needed for this one call, which fills path; both capability records are
    // then read from that same file.
    lookup.getCapabilityFilePath(currentSetupDevice(), kConfigurationSystemCapabilityKind, path, QString(),
                                 QString(), -1);
    advanceCapability = capability.readSystemAdvance(path);
    basicCapability = capability.readSystemBasic(path);
    // The basic form keeps its own pointer to the record, so it has to be handed over again after
    // each read, or it would go on using the earlier one.
    basicForm->setCapability(basicCapability);
}

void UiSystemConfigurationForm::applyAdvanceCapability() {
    // With no capability record the controls keep the ranges and items they already have.
    if (advanceCapability == nullptr) {
        return;
    }
    IfSystemCapability::applyToSpinBox(ui->autoScanSpinBox, &advanceCapability->AutoScanPeriod);
    IfSystemCapability::applyToSpinBox(ui->posDisplayTimeSpinBox, &advanceCapability->POSDisplayTime);
    IfSystemCapability::applyToComboBox(ui->playbackModeComboBox, &advanceCapability->PlaybackMode);
    IfSystemCapability::applyToComboBox(ui->dateFormatComboBox, &advanceCapability->DateFormat);
}

void UiSystemConfigurationForm::applyCapabilityItems() {
    // Reading comes first, since the two calls below work on the pointers it replaces.
    readCapabilityRecords();
    applyAdvanceCapability();
    basicForm->applyCapability();
}

// Reloads the whole page from the recorder and drops unapplied edits. The data is fetched before
// any control is filled, and the user list goes into its box before loadAdvancedTab, because
// selectDefaultUser can only pick a name that is already there.
void UiSystemConfigurationForm::refreshSetting() {
    resetControls();
    readCapabilityRecords();
    configuration.getConfiguration();
    userSetting.getUserList();
    systemVersion.readVersionInfo(QUuid());
    updateCalendarLooks();
    applyCapabilityItems();
    fillDefaultUsers();
    basicForm->loadSetting();
    loadAdvancedTab();
    const char* versions = systemVersion.getVersionInfo();
    // getVersionInfo hands out plain bytes, so the fields are found by their offset in
    // VersionRecord. The size passed along is that of the field, which bounds the read of a
    // fixed-length text.
    ui->productVersionLineEdit->setText(FixedTextField::read(
        versions + offsetof(VersionRecord, firmwareVersion), sizeof(VersionRecord::firmwareVersion)));
    ui->ipCamModuleLineEdit->setText(
        FixedTextField::read(versions + offsetof(VersionRecord, ipCameraModuleVersion),
                             sizeof(VersionRecord::ipCameraModuleVersion)));
    // Needed although loadAdvancedTab has already cleared the flag: it keeps the final state
    // independent of the steps in between.
    setModified(false);
}

void UiSystemConfigurationForm::updateCalendarLooks() {
    const QLocale locale = getLocaleFromLanguageName(UiGlobalHolder::getInstance()->getLanguage());
    for (QDateEdit* edit : {ui->startDateEdit, ui->endDateEdit}) {
        QCalendarWidget* popup = edit->calendarWidget();
        // QDateEdit returns null here unless its calendar popup is enabled, and such an edit is
        // skipped.
        if (popup != nullptr) {
            popup->setLocale(locale);
            popup->setStyleSheet(QStringLiteral("QWidget { background-color: rgb(200, 200, 200); }") +
                                 edit->styleSheet());
        }
    }
}

void UiSystemConfigurationForm::fillDefaultUsers() {
    // Cleared before the check, so a missing user list leaves an empty box and not the names of an
    // earlier load.
    ui->defaultUserComboBox->clear();
    if (userList == nullptr || userList->entries == nullptr) {
        return;
    }
    // The bound is worked out from the reported count together with the capacity, not from the
    // count alone, because entries is a bare pointer that carries no length.
    const int count = countWithin(userList->count, userList->capacity);
    const auto* entries = static_cast<const UserEntry*>(userList->entries);
    for (int index = 0; index < count; ++index) {
        ui->defaultUserComboBox->addItem(FixedTextField::read(entries[index].account.userName), index);
    }
}

// Fills the tab from the cached record without asking the recorder, so it also serves as the
// cancel action. The setters below raise the modified flag through their change signals, and the
// last line takes it back.
void UiSystemConfigurationForm::loadAdvancedTab() {
    // Limits go first because QSpinBox clamps setValue to its current range: with a range of 0 to
    // 99, a stored 120 would show as 99.
    applyAdvanceCapability();
    const DaylightTimeBlock& daylight = configurationRecord->daylightTime;
    ui->dellightSavingTimeGroupBox->setChecked(daylight.enabled != 0);
    // Mode 0 is the rule with fixed dates; any other value is read as the rule by month, week and
    // weekday.
    if (daylight.mode != 0) {
        loadWeekRule(daylight);
    } else {
        loadDateRule(daylight);
    }
    ui->autoLoginCheckBox->setChecked(configurationRecord->autoLogin.enabled != 0);
    selectDefaultUser(configurationRecord->autoLogin.userName);
    const SystemAdvanceBlock& advance = configurationRecord->systemAdvance;
    ui->autoScanSpinBox->setValue(advance.autoScanPeriod);
    ui->tempetureComboBox->setCurrentIndex(advance.temperatureUnit);
    ui->playbackModeComboBox->setCurrentIndex(advance.playbackMode);
    ui->dateFormatComboBox->setCurrentIndex(advance.dateFormat);
    ui->posDisplayTimeSpinBox->setValue(advance.posDisplayTime);
    setModified(false);
}

// Loads the rule by month, week and weekday. The date controls have no stored value in this mode,
// so they get the current date and time as a starting point should the operator switch rules.
void UiSystemConfigurationForm::loadWeekRule(const DaylightTimeBlock& daylight) {
    ui->mode2GroupBox->setChecked(true);
    ui->mod1lGoupBox->setChecked(false);
    const QDateTime now = QDateTime::currentDateTime();
    ui->startDateEdit->setDate(now.date());
    ui->endDateEdit->setDate(now.date());
    ui->startTimeEdit->setTime(now.time());
    ui->endTimeEdit->setTime(now.time());
    ui->stratMonthComboBox->setCurrentIndex(daylight.startMonth);
    ui->startNumberComboBox->setCurrentIndex(daylight.startWeek);
    ui->startWeekDayComboBox->setCurrentIndex(daylight.startWeekday);
    ui->endMonthComboBox->setCurrentIndex(daylight.endMonth);
    ui->endNumberComboBox->setCurrentIndex(daylight.endWeek);
    ui->endWeekdayComboBox->setCurrentIndex(daylight.endWeekday);
    // Only whole hours are stored. QTime accepts 0 to 23, and QTimeEdit ignores an invalid time,
    // so a value outside that range would leave the previous time on display.
    ui->strathhTimeEdit->setTime(QTime(daylight.startHour, 0));
    ui->endhhTimeEdit->setTime(QTime(daylight.endHour, 0));
    ui->dailyLightBiasTimeEdit->setTime(QTime(daylight.biasHours, 0));
}

void UiSystemConfigurationForm::loadDateRule(const DaylightTimeBlock& daylight) {
    ui->mod1lGoupBox->setChecked(true);
    ui->mode2GroupBox->setChecked(false);
    // The week rule has no stored value in this mode; its boxes go to their first entry and its
    // two hours to the current time.
    for (QComboBox* box : {ui->stratMonthComboBox, ui->startNumberComboBox, ui->startWeekDayComboBox,
                           ui->endMonthComboBox, ui->endNumberComboBox, ui->endWeekdayComboBox}) {
        box->setCurrentIndex(0);
    }
    const QTime now = QTime::currentTime();
    ui->strathhTimeEdit->setTime(now);
    ui->endhhTimeEdit->setTime(now);
    // The shift is split over two edits, one read for its hour and one for its minute. A bias of 1
    // hour 30 minutes becomes 01:00 in the first and 00:30 in the second, and writeDaylightTime
    // takes 1 and 30 back from them.
    ui->hhTimeEdit->setTime(QTime(daylight.biasHours, 0));
    ui->ssTimeEdit->setTime(QTime(0, daylight.biasMinutes));
    QDateTime start;
    deviceTimeToDateTime(&daylight.startTime, start);
    QDateTime end;
    deviceTimeToDateTime(&daylight.endTime, end);
    ui->startDateEdit->setDate(start.date());
    ui->startTimeEdit->setTime(start.time());
    ui->endDateEdit->setDate(end.date());
    ui->endTimeEdit->setTime(end.time());
}

void UiSystemConfigurationForm::selectDefaultUser(const char* name) {
    // The first entry is the fallback for an empty name and for a user no longer in the list. On
    // an empty box this call leaves nothing selected.
    ui->defaultUserComboBox->setCurrentIndex(0);
    // The parameter is a plain pointer, so the length has to come from the record's field;
    // sizeof(name) would give the size of the pointer.
    const QString user = FixedTextField::read(name, sizeof(AutoLoginBlock::userName));
    if (user.isEmpty()) {
        return;
    }
    // The whole name must match, including case: a stored "admin" does not select "Admin".
    const int found = ui->defaultUserComboBox->findText(user, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0) {
        ui->defaultUserComboBox->setCurrentIndex(found);
    }
}

bool UiSystemConfigurationForm::periodIsValid() const {
    if (ui->mod1lGoupBox->isChecked()) {
        const QDate startDate = ui->startDateEdit->date();
        const QDate endDate = ui->endDateEdit->date();
        // The start must be strictly earlier. On one and the same day, 02:00 to 03:00 is accepted
        // and 02:00 to 02:00 is refused.
        return startDate < endDate ||
               (startDate == endDate && ui->startTimeEdit->time() < ui->endTimeEdit->time());
    }
    const WeekRuleKey start{ui->stratMonthComboBox->currentIndex(), ui->startNumberComboBox->currentIndex(),
                            ui->startWeekDayComboBox->currentIndex(), ui->strathhTimeEdit->time().hour()};
    const WeekRuleKey end{ui->endMonthComboBox->currentIndex(), ui->endNumberComboBox->currentIndex(),
                          ui->endWeekdayComboBox->currentIndex(), ui->endhhTimeEdit->time().hour()};
    // Tuples compare from the left, and the first difference decides. A start in March of (2, 1,
    // 0, 2) and an end in October of (9, 0, 0, 2) pass because 9 > 2, whatever follows. Equal keys
    // are refused.
    return end > start;
}

bool UiSystemConfigurationForm::on_advancedApplyPushButton_clicked() {
    // The period is checked only while daylight saving is on, so leftover dates cannot block an
    // apply that switches it off. The check comes before writeAdvancedTab, so a refused period
    // leaves the cached record untouched.
    if (ui->dellightSavingTimeGroupBox->isChecked() && !periodIsValid()) {
        showMessageBox(tr("Error"), tr("The daylight saving time period is invalid."), MessageBoxWarning,
                       nullptr);
        return false;
    }
    writeAdvancedTab();
    if (!cautionUnlessApplied(configuration.setGeneralSetting(), this)) {
        setModified(true);
        return false;
    }
    // After a successful request the record is fetched again, so the tab shows what the recorder
    // now reports rather than what was typed. loadAdvancedTab also clears the modified flag.
    configuration.getConfiguration();
    loadAdvancedTab();
    return true;
}

void UiSystemConfigurationForm::writeAdvancedTab() {
    writeDaylightTime(configurationRecord->daylightTime);
    AutoLoginBlock& login = configurationRecord->autoLogin;
    // Starting from an empty block keeps bytes of a longer, earlier user name from staying behind
    // the new one. The name is stored even when auto login is off.
    login = AutoLoginBlock{};
    login.enabled = ui->autoLoginCheckBox->isChecked() ? 1 : 0;
    FixedTextField::write(login.userName, ui->defaultUserComboBox->currentText());
    SystemAdvanceBlock& advance = configurationRecord->systemAdvance;
    advance = SystemAdvanceBlock{};
    // cleanText leaves out the prefix and suffix of the spin box, so with a suffix of " s" the
    // display "5 s" gives 5. Text that is not a number gives 0.
    advance.autoScanPeriod = ui->autoScanSpinBox->cleanText().toInt();
    advance.posDisplayTime = ui->posDisplayTimeSpinBox->cleanText().toInt();
    advance.temperatureUnit = ui->tempetureComboBox->currentIndex();
    advance.playbackMode = ui->playbackModeComboBox->currentIndex();
    advance.dateFormat = ui->dateFormatComboBox->currentIndex();
}

void UiSystemConfigurationForm::writeDaylightTime(DaylightTimeBlock& daylight) {
    // The type of both times belongs to the recorder's data and has no control on the form, so it
    // is carried over the reset of the block. The reset itself clears the fields of the rule that
    // is not chosen.
    const int32_t startForm = daylight.startTime.type;
    const int32_t endForm = daylight.endTime.type;
    daylight = DaylightTimeBlock{};
    daylight.startTime.type = startForm;
    daylight.endTime.type = endForm;
    daylight.enabled = ui->dellightSavingTimeGroupBox->isChecked() ? 1 : 0;
    if (ui->mod1lGoupBox->isChecked()) {
        daylight.mode = 0;
        // Built as UTC so that the entered wall clock is taken as it stands. With local time, the
        // workstation's zone would come into play, and an hour skipped by its own clock change
        // could not be represented.
        QDateTime start(ui->startDateEdit->date(), ui->startTimeEdit->time(), Qt::UTC);
        dateTimeToDeviceTime(&daylight.startTime, start);
        QDateTime end(ui->endDateEdit->date(), ui->endTimeEdit->time(), Qt::UTC);
        dateTimeToDeviceTime(&daylight.endTime, end);
        daylight.biasHours = ui->hhTimeEdit->time().hour();
        daylight.biasMinutes = ui->ssTimeEdit->time().minute();
        return;
    }
    // From here on the block describes the week rule. The values are combo box indexes, the same
    // ones loadWeekRule selects, so the order of the items in the .ui file is part of the stored
    // format.
    daylight.mode = 1;
    daylight.startMonth = ui->stratMonthComboBox->currentIndex();
    daylight.startWeek = ui->startNumberComboBox->currentIndex();
    daylight.startWeekday = ui->startWeekDayComboBox->currentIndex();
    daylight.endMonth = ui->endMonthComboBox->currentIndex();
    daylight.endWeek = ui->endNumberComboBox->currentIndex();
    daylight.endWeekday = ui->endWeekdayComboBox->currentIndex();
    daylight.startHour = ui->strathhTimeEdit->time().hour();
    daylight.endHour = ui->endhhTimeEdit->time().hour();
    daylight.biasHours = ui->dailyLightBiasTimeEdit->time().hour();
}

// Exactly one rule is selected: a click that unchecks a group is undone, one that checks it unchecks the
// other.
void UiSystemConfigurationForm::on_mod1lGoupBox_clicked(bool checked) {
    if (!checked) {
        // setChecked does not emit clicked, so restoring the mark here, or clearing the other
        // group below, does not run these handlers again.
        ui->mod1lGoupBox->setChecked(true);
        return;
    }
    ui->mode2GroupBox->setChecked(false);
    setModified(true);
}

void UiSystemConfigurationForm::on_mode2GroupBox_clicked(bool checked) {
    if (!checked) {
        ui->mode2GroupBox->setChecked(true);
        return;
    }
    ui->mod1lGoupBox->setChecked(false);
    setModified(true);
}

void UiSystemConfigurationForm::on_sysetmConfigurationTabWidget_currentChanged(int index) {
    // Also ends the nested call made when leaveTab switches back. Going from tab 0 to 1 and
    // choosing Cancel calls setCurrentIndex(0), which arrives here with index 0 while currentTab
    // is still 0.
    if (index == currentTab) {
        return;
    }
    // The calendars are windows of their own and would stay open over the new tab.
    hideCalendars();
    basicForm->hideCalendar();
    if (leaveTab()) {
        currentTab = index;
    }
}

// Asks about unapplied changes of the tab being left; false when the operator stays.
bool UiSystemConfigurationForm::leaveTab() {
    // The flags are tested per tab, and only the first two tabs can be pending. That is why the
    // last two branches below can take the tab to be the advanced one.
    const bool pending =
        (currentTab == kGeneralTab && basicForm->isModified()) || (currentTab == kAdvancedTab && modified);
    if (!pending) {
        return true;
    }
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Cancel) {
        // The tab widget has already switched by the time the signal arrives, so staying means
        // switching it back.
        ui->sysetmConfigurationTabWidget->setCurrentIndex(currentTab);
        return false;
    }
    const bool yes = answer == QMessageBox::Yes;
    if (currentTab == kGeneralTab && yes) {
        basicForm->on_applyPushButton_clicked();
    } else if (currentTab == kGeneralTab) {
        basicForm->on_cancelPushButton_clicked();
    } else if (yes) {
        on_advancedApplyPushButton_clicked();
    } else {
        // Discards the edits by showing the cached record again, without a request to the
        // recorder.
        loadAdvancedTab();
    }
    return true;
}

void UiSystemConfigurationForm::hideCalendars() {
    for (KyvCalendarDialog* calendar : {startCalendar.get(), endCalendar.get()}) {
        if (calendar->isVisible()) {
            calendar->hide();
        }
    }
}

// Opens one calendar and closes the other, so these two are not open together. Opening needs the
// date rule and daylight saving both switched on; closing works in any state.
void UiSystemConfigurationForm::toggleCalendar(KyvCalendarDialog* shown, KyvCalendarDialog* other) {
    if (shown->isVisible()) {
        shown->hide();
    } else if (ui->mod1lGoupBox->isChecked() && ui->dellightSavingTimeGroupBox->isChecked()) {
        shown->show();
        other->hide();
    }
}

void UiSystemConfigurationForm::oncalanderPushButtonclicked() {
    toggleCalendar(startCalendar.get(), endCalendar.get());
}

void UiSystemConfigurationForm::oncalanderPushButton2_clicked() {
    toggleCalendar(endCalendar.get(), startCalendar.get());
}

// The type and modality are set before show, since a change of modality does not take effect on a
// visible dialog. show returns at once, so the job's outcome is not known here.
void UiSystemConfigurationForm::showUpgradeJob(int type) {
    upgrade->setUpgradeType(type);
    upgrade->setResetOnShow(true);
    upgrade->setModal(true);
    upgrade->show();
    reattachSoftKeyboard();
}

bool UiSystemConfigurationForm::confirm(const QString& text) {
    // Anything but an explicit Yes counts as a refusal, so closing the box does not start a reset
    // or reboot.
    return showMessageBox(tr("Warrning"), text, MessageBoxYesCancel, nullptr) == QMessageBox::Yes;
}

void UiSystemConfigurationForm::on_pushButton_clicked() {
    if (confirm(tr("System is going to reset the settings. Are you sure you want to  proceed now?"))) {
        configuration.resetToDefault();
    }
}

void UiSystemConfigurationForm::on_rebootPushButton_clicked() {
    if (confirm(tr("System is going to reboot. Are you sure you want to  proceed now?"))) {
        configuration.rebootDevice();
    }
}

void UiSystemConfigurationForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Qt sends LanguageChange after a translator is installed or removed, so the new texts are
        // already available here.
        retranslate();
    }
    UiFormObject::changeEvent(event);
}

void UiSystemConfigurationForm::retranslate() {
    // Setting the texts and indexes below can emit change signals. The flag makes setModified
    // ignore them, so switching language neither marks the page as edited nor clears a mark it
    // already has.
    languageChanging = true;
    ui->retranslateUi(this);
    const DaylightTimeBlock& daylight = configurationRecord->daylightTime;
    ui->tempetureComboBox->setCurrentIndex(configurationRecord->systemAdvance.temperatureUnit);
    if (daylight.mode != 0) {
        ui->startNumberComboBox->setCurrentIndex(daylight.startWeek);
        ui->startWeekDayComboBox->setCurrentIndex(daylight.startWeekday);
        ui->endNumberComboBox->setCurrentIndex(daylight.endWeek);
        ui->endWeekdayComboBox->setCurrentIndex(daylight.endWeekday);
    }
    languageChanging = false;
    // The popups take their locale from the current language, so they are updated along with the
    // texts.
    updateCalendarLooks();
}

void UiSystemConfigurationForm::hideEvent(QHideEvent* event) {
    // The calendars have no parent, so hiding this form does not hide them by itself.
    hideCalendars();
    UiFormObject::hideEvent(event);
}

bool UiSystemConfigurationForm::eventFilter(QObject* watched, QEvent* event) {
    // When the window becomes active again, an open calendar closes unless the cursor is on its
    // own date edit. That exception matters because toggleCalendar goes by visibility: hidden here
    // first, the calendar would be opened again by a showCalander from that edit instead of being
    // closed.
    if (watched == this && event->type() == QEvent::WindowActivate) {
        // The widget under the cursor is the date edit's own line edit when the cursor rests on the date.
        QWidget* underMouse = QApplication::widgetAt(QCursor::pos());
        const auto isOn = [underMouse](const QWidget* dateEdit) {
            // widgetAt returns null when the cursor is over no widget of this application.
            // isAncestorOf accepts null and returns false, so both calendars close in that case.
            return underMouse == dateEdit || dateEdit->isAncestorOf(underMouse);
        };
        if (startCalendar->isVisible() && !isOn(ui->startDateEdit)) {
            startCalendar->hide();
        }
        if (endCalendar->isVisible() && !isOn(ui->endDateEdit)) {
            endCalendar->hide();
        }
    }
    // The event is only observed and is passed on to the base class, so activation goes on as
    // usual.
    return UiFormObject::eventFilter(watched, event);
}
