/*
 * Shows the state of one recorder as six label and value rows. refreshSetting makes three separate
 * reads, notes for each whether it succeeded, and hands the flags to showRecords, which rebuilds
 * the rows from the shared records and then sizes the table. The record pointers are fetched once
 * in the constructor, so the interface members must go on filling the same records. Until the
 * first refresh the table holds placeholder rows.
 */
#include "setup/system/UiSystemInformationForm.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFrame>
#include <QStringList>

#include <cstdint>
#include <limits>

#include "core/CurrentSetupDevice.h"
#include "core/FixedTextField.h"
#include "setup/SetupAreaOwner.h"
#include "setup/system/LineEditTextFit.h"
#include "ui_UiSystemInformationForm.h"

namespace {

constexpr int kInformationNameLength = 32;
constexpr int kInformationColumnWidening = 50;
constexpr int kInformationAreaMargin = 150;
constexpr int kInformationSlack = 5;
// Beyond this the conversions would leave 64 bits; such a text counts as no number.
constexpr int64_t kInformationLargestTemperature = (std::numeric_limits<int64_t>::max() - 160) / 9;
const QString kInformationCelsius = QString(QChar(0x2103));
const QString kInformationFahrenheit = QString(QChar(0x2109));

// Row order of the sheet: addRows pairs these with its values by index. The macro only marks the
// texts for translation; tr() looks them up when the rows are built.
const char* const kInformationLabels[] = {
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "Server Name"),
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "Current Firmware Version"),
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "IPcam Module Version"),
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "Received Bandwidth"),
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "Transmitting Bandwidth"),
    QT_TRANSLATE_NOOP("UiSystemInformationForm", "System temperature"),
};

// Only a whole decimal number converts: "45" gives 45, while an empty text or one with letters
// gives 0.
int64_t informationTemperatureValue(const QString& text) {
    bool number = false;
    const qlonglong value = text.toLongLong(&number, 10);
    if (!number || value > kInformationLargestTemperature || value < -kInformationLargestTemperature) {
        return 0;
    }
    return value;
}

QString informationBandwidthText(int32_t bytesPerSecond) {
    return QStringLiteral("%1 Bps").arg(bytesPerSecond);
}

void informationFixWidth(QWidget* widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

void informationFixHeight(QWidget* widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

} // namespace

UiSystemInformationForm::UiSystemInformationForm() : form_(new Ui::UiSystemInformationForm) {
    form_->setupUi(this);
    // Each record is set up before its pointer is taken, and the pointers are then kept for the
    // life of the form.
    information_.initDataStructure();
    informationRecord_ = information_.getRecord();
    network_.initDataStructure();
    networkRecord_ = network_.getRecord();
    version_.clearVersionInfo();
    versionRecord_ = version_.getVersionInfo();
    form_->informationTableView->setModel(&model_);
    showPlaceholderRows();
    // Runs after setupUi, because it reaches only the child widgets that exist by then.
    setClickFocusOnly();
}

UiSystemInformationForm::~UiSystemInformationForm() {
    // The model is a member and dies before the view, which the base class deletes.
    form_->informationTableView->setModel(nullptr);
    // Frees only the struct of widget pointers; the widgets themselves are children of this form.
    delete form_;
}

// Takes the children out of the Tab order, and stops item views from using Tab to move between
// cells, so the key passes on.
void UiSystemInformationForm::setClickFocusOnly() {
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setFocusPolicy(Qt::ClickFocus);
        if (auto* view = qobject_cast<QAbstractItemView*>(child); view != nullptr) {
            view->setTabKeyNavigation(false);
        }
    }
}

// Replaces all rows. The values must come in the order of kInformationLabels and be no more than
// its six entries, since the index is not checked against the array.
void UiSystemInformationForm::addRows(const QStringList& values) {
    model_.removeAllRows();
    for (int row = 0; row < values.size(); ++row) {
        model_.addRow(tr(kInformationLabels[row]), values.at(row));
    }
}

void UiSystemInformationForm::showPlaceholderRows() {
    addRows({QString(), QString(17, QLatin1Char(' ')), QString(), informationBandwidthText(1),
             informationBandwidthText(1), QString()});
}

void UiSystemInformationForm::refreshSetting() {
    if (informationRecord_ == nullptr) {
        return;
    }
    ReadRecords read;
    // Cleared first, so that nothing from the recorder shown before remains in the record if this
    // read fails.
    information_.clearInformation();
    information_.getSystemInformation(currentSetupDevice());
    // Each result is taken right after its own read; one failed read does not stop the other two.
    read.information = information_.lastResult() == KYVCODE_S_OKAY;
    network_.getNetwork(currentSetupDevice());
    read.network = network_.lastResult() == KYVCODE_S_OKAY;
    read.version = version_.readVersionInfo(currentSetupDevice()) == KYVCODE_S_OKAY;
    showRecords(read);
}

void UiSystemInformationForm::showRecords(const ReadRecords& read) {
    if (informationRecord_ == nullptr || networkRecord_ == nullptr || versionRecord_ == nullptr) {
        return;
    }
    // A failed read leaves its rows empty and the sheet disabled: its zeroed record would read as values.
    const auto shown = [](bool wasRead, const QString& value) { return wasRead ? value : QString(); };
    // The value texts are built before shown() decides, even for a failed read, so the helpers
    // must cope with an empty record: an empty temperature text simply counts as 0.
    addRows(
        {shown(read.network, FixedTextField::read(networkRecord_->serverName).left(kInformationNameLength)),
         shown(read.version, version_.firmwareVersion()), shown(read.version, version_.ipCamModuleVersion()),
         shown(read.information, informationBandwidthText(informationRecord_->receivedBandwidth)),
         shown(read.information, informationBandwidthText(informationRecord_->transmittingBandwidth)),
         shown(read.information, temperatureText(*informationRecord_))});
    // One failed read of the three is enough to disable the whole table, though the values that
    // were read stay visible.
    form_->informationTableView->setEnabled(read.information && read.network && read.version);
    form_->informationTableView->resizeColumnsToContents();
    form_->informationTableView->resizeRowsToContents();
    fitTable();
}

// The conversions run in 64 bits, so that no recorder text can overflow them; division truncates toward zero.
QString UiSystemInformationForm::temperatureText(const SystemInformationRecord& record) {
    const QString text = FixedTextField::read(record.temperature);
    const int64_t value = informationTemperatureValue(text);
    const bool celsius = record.temperatureUnit == 0;
    // 45 Celsius gives 405 / 5 + 32 = 113. The other way, 32 is taken off as 160 before the single
    // division, so only one truncation occurs: 100 Fahrenheit gives (500 - 160) / 9 = 37.
    const int64_t converted = celsius ? 9 * value / 5 + 32 : (5 * value - 160) / 9;
    const QString& own = celsius ? kInformationCelsius : kInformationFahrenheit;
    const QString& other = celsius ? kInformationFahrenheit : kInformationCelsius;
    // Joined, not formatted: the recorder's text may hold a '%'.
    return text + QLatin1Char(' ') + own + QStringLiteral(" / ") + QString::number(converted) +
           QLatin1Char(' ') + other;
}

// Adds 50 pixels to the present width of each column, so callers must first resize the columns to
// their contents; otherwise every call would widen them further.
void UiSystemInformationForm::fitTable() {
    const SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    QTableView* view = form_->informationTableView;
    const int areaWidth = frame->width();
    const int viewWidth = view->width();
    int columns = 0;
    for (int column = 0; column < model_.columnCount(); ++column) {
        view->setColumnWidth(column, view->columnWidth(column) + kInformationColumnWidening);
        columns += view->columnWidth(column);
    }
    // With an area of 800 and a view of 500 the limit is 650. Columns of 640 fit, as 650 > 645,
    // and give a view of 650 and a widget of 642. Columns of 700 do not, so the view stops at 650
    // and the widget at 647.
    if (columns <= viewWidth || areaWidth - kInformationAreaMargin > columns + kInformationSlack) {
        informationFixWidth(view, columns + 10);
        informationFixWidth(form_->widget, columns + 2);
    } else {
        informationFixWidth(view, areaWidth - kInformationAreaMargin);
        informationFixWidth(form_->widget, areaWidth - kInformationAreaMargin - 3);
    }
    // Height has no such limit: the view takes the sum of its rows plus 10 pixels.
    int rows = 0;
    for (int row = 0; row < model_.rowCount(); ++row) {
        rows += view->rowHeight(row);
    }
    informationFixHeight(view, rows + 10);
    informationFixHeight(form_->widget, rows + 2);
}

void UiSystemInformationForm::showEvent(QShowEvent* event) {
    // Measures the contents afresh, which drops the widening of the previous fit before fitTable
    // adds it again.
    form_->informationTableView->resizeRowsToContents();
    form_->informationTableView->resizeColumnsToContents();
    fitTable();
    UiFormObject::showEvent(event);
}

void UiSystemInformationForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}

// The line edit is found through sender(), so this works only as a slot run by that edit's signal;
// a direct call yields a null pointer.
void UiSystemInformationForm::onLineEdittextChanged(const QString& text) {
    fitLineEditToText(qobject_cast<QLineEdit*>(sender()), text);
}
