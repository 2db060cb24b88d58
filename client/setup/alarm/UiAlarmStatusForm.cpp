/*
 * Runs the alarm status page, with its tabs for the rule list, the schedule grid, the sensors and
 * the relays. refreshSetting reads the settings, refills the tabs and then measures the texts to
 * set the sizes. Edits on any tab set one shared modified flag, and on_tabWidget_currentChanged
 * asks about them before it lets the user move on. A relay switched on for a test is switched off
 * again on reload, on leaving the page and on destruction.
 */
#include "setup/alarm/UiAlarmStatusForm.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalBlocker>

#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/alarm/AlarmIoTab.h"
#include "setup/alarm/AlarmPageLook.h"
#include "ui_UiAlarmStatusForm.h"

namespace {

// Both sizes are in pixels.
constexpr int kAlarmStatusMinimumHeight = 450;
constexpr int kAlarmRadioIconSize = 16;

} // namespace

UiAlarmStatusForm::UiAlarmStatusForm(QWidget* parent)
    : UiFormObject(parent), form_(std::make_unique<Ui::UiAlarmStatusForm>()) {
    form_->setupUi(this);
    // These pointers are fetched once, and reloadAll reads the settings again without renewing
    // them, so the code counts on the data staying at the same address. They have to be set before
    // the two tabs below, which are built on sensors_ and relays_.
    alarms_ = alarmSetting_.getData();
    schedule_ = alarmSetting_.getScheduleRecord();
    sensors_ = sensorSetting_.getData();
    relays_ = relaySetting_.getData();
    // The tab is a child of this form, which deletes it. QT_TRANSLATE_NOOP only marks the word for
    // translation and passes it on untranslated, so the tab can translate it again after a
    // language change.
    sensorTab_ = new AlarmIoTab({form_->sensorCombo, form_->sensorNameEdit, form_->sensorCardEdit,
                                 form_->sensorInputEdit, form_->sensorDescriptionText, form_->sensorTestFrame,
                                 form_->sensorTestLowLabel, form_->sensorTestHighLabel, form_->sensorStopButton},
                                sensors_, QT_TRANSLATE_NOOP("UiAlarmStatusForm", "Sensor"), this);
    relayTab_ = new AlarmIoTab({form_->relayCombo, form_->relayNameEdit, form_->relayCardEdit,
                                form_->relayInputEdit, form_->relayDescriptionText, form_->relayTestFrame,
                                form_->relayTestLowLabel, form_->relayTestHighLabel, form_->relayStopButton},
                               relays_, QT_TRANSLATE_NOOP("UiAlarmStatusForm", "Relay"), this);
    initWidgets();
    // An item view receives its mouse events on the viewport, so a filter on the table itself
    // would miss them.
    form_->alarmListView->viewport()->installEventFilter(this);
    // Connected after initWidgets, so that building the rows does not call the slot.
    connect(form_->alarmListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiAlarmStatusForm::onSelectionChanged);
    connect(form_->scheduleRegularTable, &UiScheduleTableWidget::modified, this,
            qOverload<>(&UiAlarmStatusForm::onContentModified));
    connect(sensorTab_, &AlarmIoTab::edited, this, qOverload<>(&UiAlarmStatusForm::onContentModified));
    connect(relayTab_, &AlarmIoTab::edited, this, qOverload<>(&UiAlarmStatusForm::onContentModified));
}

UiAlarmStatusForm::~UiAlarmStatusForm() {
    // The widgets still exist here, because form_ is destroyed only after the destructor's body
    // has run.
    switchTestedRelayOff();
}

void UiAlarmStatusForm::initWidgets() {
    setModified(false);
    setStyleSheet(alarmTableStyleSheet());
    form_->alarmListView->verticalHeader()->hide();
    initKeyboardButtons();
    initSchedule();
    setMinimumSize(width(), kAlarmStatusMinimumHeight);
    initAlarmRows();
}

void UiAlarmStatusForm::initKeyboardButtons() {
    bindSoftKeyboardButtons(
        {form_->keyboardButton01, form_->keyboardButton02, form_->keyboardButton03, form_->keyboardButton04});
}

void UiAlarmStatusForm::initSchedule() {
    scheduleModes_ = new QButtonGroup(this);
    // The ids do triple duty: they index the colour list, with 0 for blue and 1 for white, and
    // idClicked passes them to the grid as its mode. Ids and colours therefore have to change
    // together.
    scheduleModes_->addButton(form_->scheduleEnableRadio, 0);
    scheduleModes_->addButton(form_->scheduleDisableRadio, 1);
    UiScheduleTableWidget* grid = form_->scheduleRegularTable;
    grid->colorList().clear();
    grid->colorList() << QColor(Qt::blue) << QColor(Qt::white);
    for (QAbstractButton* radio : scheduleModes_->buttons()) {
        QPixmap swatch(kAlarmRadioIconSize, kAlarmRadioIconSize);
        swatch.fill(grid->colorList().at(scheduleModes_->id(radio)));
        radio->setIcon(QIcon(swatch));
    }
    for (int day = 0; day < grid->rowCount(); ++day) {
        for (int hour = 0; hour < grid->columnCount(); ++hour) {
            // A cell has no item until one is set, so each gets one here; the grid takes ownership
            // of them.
            grid->setItem(day, hour, new QTableWidgetItem());
        }
    }
    connect(scheduleModes_, &QButtonGroup::idClicked, grid, &UiScheduleTableWidget::setMode);
}

bool UiAlarmStatusForm::isModified() {
    return modified_;
}

// Flag and buttons change together, so Apply and Cancel on the three editable tabs are live just
// while edits are pending, whichever tab they were made on.
void UiAlarmStatusForm::setModified(bool modified) {
    modified_ = modified;
    for (QPushButton* button : {form_->scheduleApplyButton, form_->scheduleCancelButton, form_->sensorApplyButton,
                                form_->sensorCancelButton, form_->relayApplyButton, form_->relayCancelButton}) {
        button->setEnabled(modified);
    }
}

void UiAlarmStatusForm::apply() {
    applyTab(currentTab_);
}

void UiAlarmStatusForm::enterPage() {}

void UiAlarmStatusForm::refreshSetting() {
    // The order matters: the tables are filled first, since the sizes are measured from their
    // texts and the row count is known only then.
    reloadAll();
    adjustSizes();
    for (int row = 0; row < form_->alarmListView->rowCount(); ++row) {
        form_->alarmListView->setRowHeight(row, 40);
    }
}

void UiAlarmStatusForm::leavePage() {
    switchTestedRelayOff();
}

void UiAlarmStatusForm::setCurrentChild(int) {}

void UiAlarmStatusForm::setCurrentTab(int index) {
    form_->tabWidget->setCurrentIndex(index);
}

void UiAlarmStatusForm::onContentModified() {
    setModified(true);
}

// For signals that carry a text; the text itself is not used.
void UiAlarmStatusForm::onContentModified(const QString&) {
    setModified(true);
}

void UiAlarmStatusForm::reloadAll() {
    // A relay under test is switched off first, before its settings are read again and the test
    // display goes idle.
    switchTestedRelayOff();
    sensorTab_->showTestIdle();
    relayTab_->showTestIdle();
    alarmSetting_.getAllAlarms();
    sensorSetting_.getSensorSetting();
    relaySetting_.getRelaySetting();
    fillSensorRelayLists();
    fillAlarmTable();
    fillScheduleGrid();
    // Comes after the fills, as they change widgets whose signals can set the flag.
    setModified(false);
    // Set by hand, because showTab blocks the signal that would otherwise update it.
    currentTab_ = kAlarmStatusTab;
    showTab(kAlarmStatusTab);
}

void UiAlarmStatusForm::showTab(int index) {
    // Blocked until the method returns, so a switch made in code does not enter
    // on_tabWidget_currentChanged and raise its question.
    const QSignalBlocker quiet(form_->tabWidget);
    form_->tabWidget->setCurrentIndex(index);
}

bool UiAlarmStatusForm::applyTab(int tab) {
    switch (tab) {
    case kScheduleTab:
        return applySchedule();
    case kSensorTab:
        return applySensors();
    case kRelayTab:
        return applyRelays();
    default:
        // A tab with nothing to apply counts as a success, so it cannot hold up a tab change.
        return true;
    }
}

void UiAlarmStatusForm::on_tabWidget_currentChanged(int index) {
    if (!modified_) {
        currentTab_ = index;
        return;
    }
    // Qt has already moved to the new tab, so the edited one is brought back before the question
    // is asked.
    showTab(currentTab_);
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Yes) {
        // A failed apply keeps the user on the tab with the edits.
        if (!applyTab(currentTab_)) {
            return;
        }
    } else if (answer == QMessageBox::No) {
        // "No" runs the same fills as reloadAll but skips the reads.
        fillScheduleGrid();
        fillSensorRelayLists();
        setModified(false);
    } else {
        // Any other answer stays on the old tab and leaves the edits pending.
        return;
    }
    currentTab_ = index;
    showTab(index);
}

void UiAlarmStatusForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // This renews only the texts from the form's design. Texts set in code are renewed by the
        // calls after it, and the sizes come last because they depend on the translated words.
        form_->retranslateUi(this);
        rebuildSettingButtons();
        showAlarmCount(alarmCount());
        sensorTab_->retranslate();
        relayTab_->retranslate();
        adjustSizes();
    }
    UiFormObject::changeEvent(event);
}

void UiAlarmStatusForm::adjustSizes() {
    // The schedule is sized first, as its width is what the alarm table's columns are fitted to.
    adjustAlarmColumns(adjustScheduleSizes());
    sensorTab_->adjustComboWidth();
    relayTab_->adjustComboWidth();
}

int UiAlarmStatusForm::adjustScheduleSizes() {
    UiScheduleTableWidget* grid = form_->scheduleRegularTable;
    grid->horizontalHeader()->setStyleSheet(QStringLiteral("QWidget{font-size:14px;}\n"));
    // Measured with the fonts the style sheets give: a header polished only when first shown would take its
    // larger font then and widen its sections beyond the grid's fixed width, cutting the last hour off.
    grid->ensurePolished();
    grid->horizontalHeader()->ensurePolished();
    grid->verticalHeader()->ensurePolished();
    // Has to precede the sums below, which read the resulting column widths.
    grid->resizeColumnsToContents();
    QHeaderView* days = grid->verticalHeader();
    const QFontMetrics metrics(days->font());
    int widest = 0;
    for (int day = 0; day < grid->rowCount(); ++day) {
        if (const QTableWidgetItem* label = grid->verticalHeaderItem(day)) {
            widest = std::max(widest, metrics.horizontalAdvance(label->text()));
        }
    }
    // Minimum and maximum get the same value, which fixes the width of the day header: a widest
    // label of 80 pixels gives 119.
    const int dayWidth = static_cast<int>(1.49 * widest);
    days->setMinimumWidth(dayWidth);
    days->setMaximumWidth(dayWidth);
    // With a day header of 119 and 24 columns of 20 pixels, the grid becomes 119 + 2 + 480 = 601
    // wide.
    int gridWidth = dayWidth + 2;
    for (int hour = 0; hour < grid->columnCount(); ++hour) {
        gridWidth += grid->columnWidth(hour);
    }
    int gridHeight = grid->horizontalHeader()->height() + 2;
    for (int day = 0; day < grid->rowCount(); ++day) {
        gridHeight += grid->rowHeight(day);
    }
    grid->setFixedSize(gridWidth, gridHeight);
    // The group box holds the grid within its layout's margins: as wide as the grid and those.
    const QLayout* around = form_->groupBox_3->layout();
    // Without a layout the margins are all 0, and the box gets just the grid's width.
    const QMargins margins = around != nullptr ? around->contentsMargins() : QMargins();
    const int boxWidth = gridWidth + margins.left() + margins.right();
    form_->groupBox_3->setFixedWidth(boxWidth);
    // Replaces the minimum width set in initWidgets; the minimum height set there stays.
    setMinimumWidth(boxWidth + 20);
    return gridWidth;
}

void UiAlarmStatusForm::adjustAlarmColumns(int gridWidth) {
    QTableWidget* table = form_->alarmListView;
    const QFontMetrics metrics(table->font());
    const int select = static_cast<int>(1.5 * metrics.horizontalAdvance(tr("Select")));
    const int numberText = static_cast<int>(1.08 * metrics.horizontalAdvance(tr("No.")) + 10);
    const int number = static_cast<int>(1.5 * numberText);
    const int setting = static_cast<int>(1.7 * metrics.horizontalAdvance(tr("Setting")));
    // Select, number and setting take their width from their translated titles; the other three
    // columns share what is left. For a grid of 700 with columns of 60, 46 and 85, the rest is
    // 509, which gives name 101, description 204 and the fifth column 202. The sum is 698, 2
    // pixels less than the grid.
    const int rest = gridWidth - select - number - setting;
    const int name = static_cast<int>(0.6 * (rest / 3));
    const int description = (rest - name) / 2;
    const int widths[] = {select, number, name, description, rest - name - description - 2, setting};
    // widths has six entries, so the table must not have more than six columns; a new column needs
    // its own width here.
    for (int column = 0; column < table->columnCount(); ++column) {
        table->setColumnWidth(column, widths[column]);
    }
}
