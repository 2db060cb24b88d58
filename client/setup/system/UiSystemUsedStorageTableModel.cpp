/*
 * Turns disk records into ten-column text rows for the base model, which stores them and handles
 * the check marks. The constructor has to fix the column layout first, as updateRow relies on it
 * when it lists the texts in column order.
 */
#include "setup/system/UiSystemUsedStorageTableModel.h"

#include <array>

#include "QuorSetting.h"
#include "interface/setup/system/StorageDiskTexts.h"
#include "setup/SystemTableRows.h"

namespace {

// The position is the column number, so a heading that moves also changes the columns set in the
// constructor and the order of texts in updateRow.
constexpr std::array<const char*, 10> kSystemUsedStorageHeaders = {
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "UniquieID"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Select"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Name"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Type"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Capacity"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Free Space"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Status"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "S.M.A.R.T."),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Format"),
    QT_TRANSLATE_NOOP("UiSystemUsedStorageTableModel", "Progress"),
};

} // namespace

UiSystemUsedStorageTableModel::UiSystemUsedStorageTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(static_cast<int>(kSystemUsedStorageHeaders.size()));
    setCheckBoxColumn(1);
    setProgressColumn(9);
    setButtonColumn(8);
}

QVariant UiSystemUsedStorageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiSystemUsedStorageTableModel", kSystemUsedStorageHeaders, section, orientation, role);
}

void UiSystemUsedStorageTableModel::updateRow(const void* record, int /*number*/) {
    if (record == nullptr) {
        return;
    }
    using namespace StorageDiskTexts;
    const auto& disk = *static_cast<const DiskEntry*>(record);
    // Eight texts fill columns 0 to 7, and "0" leaves the check box in column 1 unchecked. Columns
    // 8 and 9, the button and the progress, get no text here.
    appendUniqueRow(*this, {id(disk), QStringLiteral("0"), name(disk) + QLatin1Char(' ') + model(disk), type(disk),
                            capacity(disk.capacityUnit, disk.k32),
                            capacity(disk.capacityUnit, disk.k45, NoUnitWord::FreeSpace),
                            usedStatus(disk.status), smart(disk)});
}
