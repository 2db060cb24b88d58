/*
 * Shows and edits a device's language, video format, clock and time-server settings.
 * setConfiguration supplies the records, loadSetting reads them and fills the controls, and Apply
 * copies the controls back, sends them and loads again. Since filling a control raises the same
 * signals as an edit, loading clears the modified flag as its last step, and a language change
 * suspends the flag. dateTimeChanged is kept apart from modified, so that the send can tell a
 * touched clock from other edits. The calendar is a separate window that the form shows and hides
 * itself.
 */
#include "setup/system/UiSystemBasicSettingForm.h"

#include "ui_UiSystemBasicSettingForm.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>

#include <cstring>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/LanguageAndTimeZoneLists.h"
#include "widgets/DateEditObjectEventFilter.h"
#include "widgets/KyvCalendarDialog.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kTimeSyncFailedCode = 2000204;

} // namespace

UiSystemBasicSettingForm::UiSystemBasicSettingForm(QWidget* parent)
    : QWidget(parent), ui(new Ui::UiSystemBasicSettingForm) {
    ui->setupUi(this);
    ui->timeServerLineEdit->setMaxLength(sizeof(TimeServerBlock::serverName));
    connectSlots();
    // QDateEdit's own default minimum lies in 1752. The earlier date is also the value showClock
    // uses for a clock that was not read.
    ui->dateEdit->setMinimumDate(QDate(1601, 1, 1));
    ui->timeEdit->setTimeSpec(Qt::OffsetFromUTC);
    fillStaticLists();
    // Comes after the signals are connected and the lists filled; the flags those steps raise are
    // cleared at its end.
    clearControls();
    initHelpers();
}

UiSystemBasicSettingForm::~UiSystemBasicSettingForm() {
    delete ui;
}

void UiSystemBasicSettingForm::connectSlots() {
    connect(ui->dateEdit, &QDateEdit::dateChanged, this, &UiSystemBasicSettingForm::ondateChanged);
    connect(ui->timeEdit, &QTimeEdit::timeChanged, this, &UiSystemBasicSettingForm::ontimeChanged);
    connect(ui->timeServerLineEdit, &QLineEdit::textChanged, this,
            &UiSystemBasicSettingForm::onLineEdittextChanged);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->automaticSyncCheckBox),
                                    static_cast<QAbstractButton*>(ui->ntscRadioButton),
                                    static_cast<QAbstractButton*>(ui->palRadioButton)}) {
        // clicked is raised by the operator and not by setChecked, so filling these buttons from
        // the record does not mark the form modified.
        connect(button, &QAbstractButton::clicked, this, &UiSystemBasicSettingForm::onCheckBoxclicked);
    }
}

void UiSystemBasicSettingForm::fillStaticLists() {
    ui->languageComboBox->clear();
    ui->languageComboBox->addItems(getLanguageNameList());
    ui->timeZoneComboBox->clear();
    ui->timeZoneComboBox->addItems(getTimeZoneList());
}

// The main window's class lives above this library; its keyboard slot is reached by name.
void UiSystemBasicSettingForm::initHelpers() {
    ui->swKeyboardPushButton->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    if (mainWindow != nullptr) {
        // The slot name is looked up at run time: renaming vKeyboard would still compile, but the
        // button would do nothing.
        connect(ui->swKeyboardPushButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    dateEditFilter = new DateEditObjectEventFilter(this);
    ui->dateEdit->installEventFilter(dateEditFilter);
    connect(dateEditFilter, &DateEditObjectEventFilter::showCalander, this,
            &UiSystemBasicSettingForm::oncalanderPushButtonclicked);
    calendar = std::make_unique<KyvCalendarDialog>();
    calendar->setDateEdit(ui->dateEdit);
    // Installed once calendar exists, because eventFilter dereferences it. The form watches itself
    // to learn when its window is activated.
    installEventFilter(this);
}

void UiSystemBasicSettingForm::setConfiguration(IfSystemConfiguration* owner) {
    configuration = owner;
    fillStaticLists();
    if (configuration != nullptr) {
        configurationRecord = configuration->getConfigurationRecord();
        timeRecord = configuration->getTimeRecord();
    }
}

void UiSystemBasicSettingForm::applyCapability() {
    // Without a capability record the combo boxes keep the full static lists.
    if (capabilityRecord == nullptr) {
        return;
    }
    IfSystemCapability::applyToComboBox(ui->timeZoneComboBox, &capabilityRecord->TimeZone);
    IfSystemCapability::applyToComboBox(ui->languageComboBox, &capabilityRecord->Language);
    IfSystemCapability::applyToComboBox(ui->automaticSyncComboBox, &capabilityRecord->TimeSyncAt);
}

void UiSystemBasicSettingForm::loadSetting() {
    if (configuration == nullptr || configurationRecord == nullptr) {
        return;
    }
    configuration->getConfiguration();
    // Runs before showControls, which selects by index, so that nothing it changes in a combo box
    // can undo the selection.
    applyCapability();
    showControls();
    updateCalendarLook();
    // setText raises no signal when the text stays the same, so the button cannot rely on the
    // textChanged slot here.
    ui->timeSyncPushButton->setEnabled(!ui->timeServerLineEdit->text().isEmpty());
    // The control changes above marked the form modified.
    setModified(false);
}

void UiSystemBasicSettingForm::showControls() {
    const LanguageVideoBlock& languageVideo = configurationRecord->languageVideo;
    const TimeServerBlock& timeServer = configurationRecord->timeServer;
    // The record stores list positions. A number beyond the list leaves the combo box without a
    // selection.
    ui->timeZoneComboBox->setCurrentIndex(timeServer.timeZone);
    ui->languageComboBox->setCurrentIndex(languageVideo.language);
    ui->automaticSyncComboBox->setCurrentIndex(timeServer.autoSyncPeriod);
    ui->ntscRadioButton->setChecked(languageVideo.videoFormat == 0);
    ui->palRadioButton->setChecked(languageVideo.videoFormat != 0);
    showClock();
    ui->timeServerLineEdit->setText(FixedTextField::read(timeServer.serverName));
    ui->automaticSyncCheckBox->setChecked(timeServer.autoSync != 0);
}

// A clock that could not be read shows no date and time and cannot be edited, rather than a date of 1601
// that an Apply would send back.
void UiSystemBasicSettingForm::showClock() {
    if (timeRecord == nullptr) {
        return;
    }
    // With no configuration to ask, the time record counts as read.
    const bool read = configuration == nullptr || configuration->isTimeRead();
    QDateTime clock;
    deviceTimeToDateTime(timeRecord, clock);
    // Qt shows the special text in place of the minimum value. An unread clock is set to the
    // minimum and so appears as a blank; for a read clock the text is empty, which lets a real
    // 00:00 show as a time.
    ui->dateEdit->setSpecialValueText(read ? QString() : QStringLiteral(" "));
    ui->timeEdit->setSpecialValueText(read ? QString() : QStringLiteral(" "));
    ui->dateEdit->setDate(read ? clock.date() : ui->dateEdit->minimumDate());
    ui->timeEdit->setTime(read ? clock.time() : ui->timeEdit->minimumTime());
    ui->dateEdit->setEnabled(read);
    ui->timeEdit->setEnabled(read);
}

void UiSystemBasicSettingForm::saveControls() {
    LanguageVideoBlock& languageVideo = configurationRecord->languageVideo;
    // The block starts from its defaults, so fields without a control here are not carried over
    // from the last read.
    languageVideo = LanguageVideoBlock{};
    languageVideo.language = ui->languageComboBox->currentIndex();
    // Any value other than 0 is shown as PAL and saved as 1, so a 2 in the record comes back as 1.
    languageVideo.videoFormat = ui->ntscRadioButton->isChecked() ? 0 : 1;
    if (timeRecord != nullptr) {
        // UTC keeps the typed digits as they are. In local time, an hour skipped by the change to
        // summer time, such as 02:30, would not be a valid time.
        QDateTime clock(ui->dateEdit->date(), ui->timeEdit->time(), Qt::UTC);
        dateTimeToDeviceTime(timeRecord, clock);
    }
    TimeServerBlock& timeServer = configurationRecord->timeServer;
    timeServer = TimeServerBlock{};
    timeServer.autoSync = ui->automaticSyncCheckBox->isChecked() ? 1 : 0;
    writeTimeServerBlock(timeServer);
    updateCalendarLook();
}

// Zone, server and sync time; the enable word is the caller's.
void UiSystemBasicSettingForm::writeTimeServerBlock(TimeServerBlock& block) const {
    block.timeZone = ui->timeZoneComboBox->currentIndex();
    FixedTextField::write(block.serverName, ui->timeServerLineEdit->text());
    block.autoSyncPeriod = ui->automaticSyncComboBox->currentIndex();
}

bool UiSystemBasicSettingForm::on_applyPushButton_clicked() {
    if (configuration == nullptr || configurationRecord == nullptr) {
        return false;
    }
    saveControls();
    if (!cautionUnlessApplied(configuration->setDateTimeSetting(dateTimeChanged), this)) {
        // Keeps Apply and Cancel enabled for another try; setting true leaves dateTimeChanged
        // alone, so a changed clock is still sent next time.
        setModified(true);
        return false;
    }
    // Shows what the device holds after the apply, which can differ from what was typed.
    loadSetting();
    setModified(false);
    return true;
}

void UiSystemBasicSettingForm::on_timeSyncPushButton_clicked() {
    if (ui->timeServerLineEdit->text().isEmpty()) {
        showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kTimeSyncFailedCode),
                       MessageBoxWarning, nullptr);
        return;
    }
    if (configuration == nullptr || configurationRecord == nullptr) {
        return;
    }
    TimeServerBlock& timeServer = configurationRecord->timeServer;
    // The request works on the shared record, so the applied block is set aside. With "a" applied
    // and "b" typed, the block holds "b" during the request and "a" afterwards, while the edit
    // still shows "b" for a later Apply.
    const TimeServerBlock applied = timeServer;
    // The box can only switch the word on: unchecked, the applied value stays in force for this
    // request.
    if (ui->automaticSyncCheckBox->isChecked()) {
        timeServer.autoSync = 1;
    }
    writeTimeServerBlock(timeServer);
    configuration->synchronizeTimeNow(0, 0, QString());
    if (timeRecord != nullptr) {
        // showClock changes the date and time edits, which marks the form modified although the
        // operator edited nothing; the earlier state is put back.
        const bool wasModified = modified;
        showClock();
        setModified(wasModified);
    }
    // The edits of the time-server block stay unapplied.
    timeServer = applied;
}

void UiSystemBasicSettingForm::clearControls() {
    ui->automaticSyncCheckBox->setChecked(false);
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateEdit->setDate(now.date());
    ui->timeEdit->setTime(now.time());
    ui->languageComboBox->setCurrentIndex(0);
    ui->timeServerLineEdit->clear();
    ui->timeZoneComboBox->setCurrentIndex(0);
    ui->ntscRadioButton->setChecked(true);
    // Last, because the changes above raise the modified flag.
    setModified(false);
}

void UiSystemBasicSettingForm::setModified(bool value) {
    // Retranslating can change combo box selections; while it runs, neither the flag nor the
    // buttons may move.
    if (languageChanging) {
        return;
    }
    modified = value;
    ui->applyPushButton->setEnabled(value);
    ui->cancelPushButton->setEnabled(value);
    // Only clearing resets the clock mark. Setting true must not, or an edit of the server name
    // after one of the date would lose it.
    if (!value) {
        dateTimeChanged = false;
    }
}

void UiSystemBasicSettingForm::markModified() {
    if (!languageChanging) {
        setModified(true);
    }
}

void UiSystemBasicSettingForm::markDateTimeChanged() {
    markModified();
    dateTimeChanged = true;
}

void UiSystemBasicSettingForm::ondateChanged(QDate) {
    markModified();
}

void UiSystemBasicSettingForm::ontimeChanged(QTime) {
    markModified();
}

// The date edit's change reaches two slots: ondateChanged marks the form, and this one also
// records that the clock itself was touched. The time edit is handled the same way.
void UiSystemBasicSettingForm::on_dateEdit_dateChanged(QDate) {
    markDateTimeChanged();
}

void UiSystemBasicSettingForm::on_timeEdit_timeChanged(QTime) {
    markDateTimeChanged();
}

void UiSystemBasicSettingForm::onLineEdittextChanged(const QString&) {
    markModified();
}

void UiSystemBasicSettingForm::on_timeServerLineEdit_textChanged(const QString& text) {
    ui->timeSyncPushButton->setEnabled(!text.isEmpty());
}

void UiSystemBasicSettingForm::onCheckBoxclicked() {
    markModified();
}

// Raised by selections made in code as well as by the operator, which is why the loading and
// clearing paths end with setModified(false).
void UiSystemBasicSettingForm::on_languageComboBox_currentIndexChanged(int) {
    markModified();
}

void UiSystemBasicSettingForm::on_timeZoneComboBox_currentIndexChanged(int) {
    markModified();
}

void UiSystemBasicSettingForm::on_automaticSyncComboBox_currentIndexChanged(int) {
    markModified();
}

void UiSystemBasicSettingForm::oncalanderPushButtonclicked() {
    // A second request closes the calendar, so the date edit works as a toggle.
    if (calendar->isVisible()) {
        calendar->hide();
    } else {
        calendar->show();
    }
}

void UiSystemBasicSettingForm::hideCalendar() {
    if (calendar->isVisible()) {
        calendar->hide();
    }
}

// The calendar has no parent widget, so hiding the form would otherwise leave it on the screen.
void UiSystemBasicSettingForm::hideEvent(QHideEvent* event) {
    hideCalendar();
    QWidget::hideEvent(event);
}

void UiSystemBasicSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void UiSystemBasicSettingForm::retranslate() {
    // Must be set before the first text changes and taken back at the very end; left on, it would
    // block every later setModified.
    languageChanging = true;
    ui->retranslateUi(this);
    if (capabilityRecord != nullptr) {
        IfSystemCapability::applyToComboBox(ui->languageComboBox, &capabilityRecord->Language);
    }
    if (configurationRecord != nullptr) {
        // Rebuilding the entries can lose the selection, so it is set again from the record, after
        // the capability as in loadSetting.
        ui->languageComboBox->setCurrentIndex(configurationRecord->languageVideo.language);
    }
    updateCalendarLook();
    languageChanging = false;
}

bool UiSystemBasicSettingForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::WindowActivate && calendar->isVisible()) {
        // The child under the cursor is the date edit's own line edit when the cursor rests on the date.
        const QWidget* underMouse = childAt(mapFromGlobal(QCursor::pos()));
        // Over the date edit the calendar stays, since hiding it here would turn a following
        // showCalander toggle into a reopening. Outside all children underMouse is null, which no
        // widget is an ancestor of, so the calendar is hidden.
        if (underMouse != ui->dateEdit && !ui->dateEdit->isAncestorOf(underMouse)) {
            calendar->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UiSystemBasicSettingForm::updateCalendarLook() {
    QCalendarWidget* popup = ui->dateEdit->calendarWidget();
    // Qt gives no calendar widget when the date edit's popup is switched off.
    if (popup == nullptr) {
        return;
    }
    popup->setLocale(getLocaleFromLanguageName(UiGlobalHolder::getInstance()->getLanguage()));
    // The date edit's own rules come second, so they win over the grey background where both apply
    // equally.
    popup->setStyleSheet(QStringLiteral("QWidget { background-color: rgb(200, 200, 200); }") +
                         ui->dateEdit->styleSheet());
}
