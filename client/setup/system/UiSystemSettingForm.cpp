/*
 * Summarizes a recorder in five rows: language, time, two network addresses and free disk space,
 * each with a button that leads to the matching settings page. refreshSetting reads the data,
 * rebuilds the rows, adds the buttons and sizes the table, in that order. The texts come from
 * overview_, which points to the overview held by systemSetting_, so each refresh is seen through
 * the same pointer. A click travels by row number through kOverviewTargets to
 * changedSettingChildSignal.
 */
#include "setup/system/UiSystemSettingForm.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdint>

#include "core/CurrentSetupDevice.h"
#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/SystemCapabilityPath.h"
#include "ui_UiSystemSettingForm.h"

namespace {

constexpr int kOverviewStaticMode = 1;
constexpr int kOverviewDhcpMode = 2;
constexpr int kOverviewPppoeMode = 3;
constexpr int32_t kOverviewSingleDiskLevel = 1;
constexpr int32_t kOverviewKilobytes = 1;
constexpr int32_t kOverviewGigabytes = 3;
constexpr int32_t kOverviewTerabytes = 4;
constexpr int kOverviewButtonColumn = 2;
constexpr int kOverviewColumnWidening = 50;

// One sum per unit, in 64 bits so that adding up many disks does not overflow; freeSpaceText joins
// them.
struct OverviewFreeSpaceSums {
    int64_t kilobytes = 0;
    int64_t megabytes = 0;
    int64_t gigabytes = 0;
    int64_t terabytes = 0;
};

OverviewFreeSpaceSums overviewSingleDiskFreeSpace(const StorageRecord& disks) {
    OverviewFreeSpaceSums sums;
    const auto* entries = static_cast<const DiskEntry*>(disks.disks.entries);
    // No entry table counts as no disks, and the reported count is held between 0 and the capacity
    // of the list, so a bad count cannot lead past its end.
    const int count = entries == nullptr
                          ? 0
                          : std::clamp<int>(disks.disks.count, 0, IfSystemSetting::kOverviewDiskCapacity);
    for (int index = 0; index < count; ++index) {
        const DiskEntry& disk = entries[index];
        // Entries with any other level add nothing to the free space.
        if (disk.k120t112 != kOverviewSingleDiskLevel) {
            continue;
        }
        switch (disk.capacityUnit) {
        case kOverviewKilobytes:
            sums.kilobytes += disk.k45;
            break;
        case kOverviewGigabytes:
            sums.gigabytes += disk.k45;
            break;
        case kOverviewTerabytes:
            sums.terabytes += disk.k45;
            break;
        // Every unit code other than 1, 3 and 4 is counted as megabytes.
        default:
            sums.megabytes += disk.k45;
            break;
        }
    }
    return sums;
}

// The Network page opens on the tab of the interface.
struct OverviewSettingTarget {
    int child;
    int tab;
};
// One entry per row, in the order refreshSetting adds them: Language, Date/Time, Network1,
// Network2, Storage. The third and fourth share child 1 and differ only in the tab. Adding or
// moving a row means changing this table too.
constexpr OverviewSettingTarget kOverviewTargets[] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {2, 0}};

} // namespace

UiSystemSettingForm::UiSystemSettingForm() : form_(new Ui::UiSystemSettingForm) {
    form_->setupUi(this);
    form_->systemStatusTableView->setModel(&model_);
    systemSetting_.initDataStructure();
    systemSetting_.network.initDataStructure();
    // Taken after initDataStructure and kept; the form reads through it and does not delete it.
    overview_ = systemSetting_.overview;
}

UiSystemSettingForm::~UiSystemSettingForm() {
    // The model is a member and dies before the view, which the base class deletes.
    form_->systemStatusTableView->setModel(nullptr);
    delete form_;
}

// A record that was not read shows nothing: not the language of index 0, a time of 1970, "Free space 0 KB" nor
// what an earlier refresh read.
void UiSystemSettingForm::refreshSetting() {
    systemSetting_.getSystemOverview(currentSetupDevice());
    systemSetting_.network.getNetwork(currentSetupDevice());
    const bool networkRead = systemSetting_.network.lastResult() == KYVCODE_S_OKAY;
    model_.removeAllRows();
    // Read again on each refresh, since the path follows the current recorder. It has to come
    // before languageText, which takes the language names from it.
    basicCapability_ = capability_.readSystemBasic(currentSystemCapabilityPath());
    const auto shown = [](bool read, const QString& text) { return read ? text : QString(); };
    // shown() gets a finished text, so each helper runs even when its read failed; the flag only
    // decides whether the result appears.
    model_.addRow(tr("Language"), shown(systemSetting_.isConfigurationRead(), languageText()));
    model_.addRow(tr("Date/Time"), shown(systemSetting_.isTimeRead(), deviceTimeToString(overview_->time)));
    model_.addRow(tr("Network1"), shown(networkRead, interfaceAddress(overview_->network->interfaces[0])));
    model_.addRow(tr("Network2"), shown(networkRead, interfaceAddress(overview_->network->interfaces[1])));
    model_.addRow(tr("Storage"), shown(systemSetting_.isDiskListRead(), freeSpaceText(*overview_->diskList)));
    // Needs all rows in place, because it walks the model's row count.
    addSettingButtons();
    // Each pass measures the contents anew before fitTable widens the columns, so the extra pixels
    // do not add up over the two passes.
    for (int pass = 0; pass < 2; ++pass) {
        form_->systemStatusTableView->resizeColumnsToContents();
        form_->systemStatusTableView->resizeRowsToContents();
        fitTable();
    }
}

QString UiSystemSettingForm::languageText() {
    if (basicCapability_ == nullptr) {
        return QString();
    }
    return IfSystemCapability::getListValue(overview_->configuration->languageVideo.language,
                                            basicCapability_->Language);
}

QString UiSystemSettingForm::interfaceAddress(const NetworkInterfaceRecord& record) {
    // A static interface shows its configured address, while DHCP and PPPoE show the address
    // currently in use. Any other mode leaves the cell empty.
    switch (record.basics.addressMode) {
    case kOverviewStaticMode:
        return FixedTextField::read(record.staticAddress.ipAddress);
    case kOverviewDhcpMode:
    case kOverviewPppoeMode:
        return FixedTextField::read(record.currentAddress.ipAddress);
    default:
        return QString();
    }
}

QString UiSystemSettingForm::freeSpaceText(const StorageRecord& disks) {
    const OverviewFreeSpaceSums sums = overviewSingleDiskFreeSpace(disks);
    int64_t value = sums.kilobytes;
    QString unit = tr(" KB");
    // The largest unit with a positive sum names the result, and each smaller sum is converted and
    // cut to a whole number by itself. 2 TB, 1536 GB and 900 MB give 2 + 1 + 0, so 3 TB. Nothing
    // is converted upwards: 3000 GB alone stays 3000 GB. Without any disk the text is 0 KB.
    if (sums.terabytes > 0) {
        value =
            sums.terabytes + sums.gigabytes / 1024 + sums.megabytes / 1048576 + sums.kilobytes / 1073741824;
        unit = tr(" TB");
    } else if (sums.gigabytes > 0) {
        value = sums.gigabytes + sums.megabytes / 1024 + sums.kilobytes / 1048576;
        unit = tr(" GB");
    } else if (sums.megabytes > 0) {
        value = sums.megabytes + sums.kilobytes / 1024;
        unit = tr(" MB");
    }
    return tr("Free space") + QLatin1Char(' ') + QString::number(value) + unit;
}

// The view deletes each button with its row.
void UiSystemSettingForm::addSettingButtons() {
    for (int row = 0; row < model_.rowCount(); ++row) {
        auto* cell = new UiSetupButtonWidget(nullptr);
        // The row number travels with the button as a property, which the click slot reads back to
        // find its target.
        cell->getButton()->setProperty("index", row);
        cell->getButton()->setText(tr("Setting"));
        form_->systemStatusTableView->setIndexWidget(model_.index(row, kOverviewButtonColumn), cell);
        connect(cell->getButton(), &QPushButton::clicked, this,
                &UiSystemSettingForm::onsettingPushButtonclicked);
    }
}

void UiSystemSettingForm::onsettingPushButtonclicked() {
    // The button is known only through sender(), so a direct call does nothing.
    const QObject* button = sender();
    if (button == nullptr) {
        return;
    }
    const int index = button->property("index").toInt();
    // The range check keeps a row without an entry in the table from reading past its end.
    if (index >= 0 && index < static_cast<int>(std::size(kOverviewTargets))) {
        emit changedSettingChildSignal(kOverviewTargets[index].child, kOverviewTargets[index].tab);
    }
}

void UiSystemSettingForm::fitTable() {
    QTableView* view = form_->systemStatusTableView;
    // Only the label and value columns are widened; the button column keeps its measured width.
    for (int column : {0, 1}) {
        view->setColumnWidth(column, view->columnWidth(column) + kOverviewColumnWidening);
    }
    int width = 0;
    for (int column = 0; column < model_.columnCount(); ++column) {
        width += view->columnWidth(column);
    }
    int height = 0;
    for (int row = 0; row < model_.rowCount(); ++row) {
        height += view->rowHeight(row);
    }
    // Columns adding up to 480 give a view 490 wide and a surrounding widget of 481; the height
    // follows the same sums.
    view->setFixedSize(width + 10, height + 10);
    form_->widget->setFixedSize(width + 1, height + 1);
}

void UiSystemSettingForm::showEvent(QShowEvent* event) {
    // Brings rows and columns back to their contents, so that showing the page repeatedly does not
    // keep widening it.
    form_->systemStatusTableView->resizeRowsToContents();
    form_->systemStatusTableView->resizeColumnsToContents();
    fitTable();
    UiFormObject::showEvent(event);
}

void UiSystemSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
