/*
 * Turns disk records into table rows keyed by disk id and fixes which columns hold the check box,
 * the button and the progress bar. The header array, the column numbers in the constructor and the
 * cell order in updateRow() describe the same nine columns, so they have to change together.
 */
#include "setup/system/UiSystemStorageTableModel.h"

#include <array>

#include "QuorSetting.h"
#include "interface/setup/system/StorageDiskTexts.h"
#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, 9> kSystemStorageHeaders = {
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "UniqueID"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Select"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Disk"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Model"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Capacity"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Status"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "S.M.A.R.T."),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Initialize"),
    QT_TRANSLATE_NOOP("UiSystemStorageTableModel", "Progress"),
};

} // namespace

UiSystemStorageTableModel::UiSystemStorageTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(static_cast<int>(kSystemStorageHeaders.size()));
    setCheckBoxColumn(1);
    setProgressColumn(8);
    setButtonColumn(7);
}

QVariant UiSystemStorageTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiSystemStorageTableModel", kSystemStorageHeaders, section, orientation, role);
}

void UiSystemStorageTableModel::updateRow(const void* record, int /*number*/) {
    if (record == nullptr) {
        return;
    }
    // Nothing checks the type behind the void pointer; the caller must pass a DiskEntry.
    const auto& disk = *static_cast<const DiskEntry*>(record);
    // Eight cells fill columns 0 to 7; column 8 gets no text here, as it is the progress column.
    appendUniqueRow(*this, {StorageDiskTexts::id(disk), QStringLiteral("0"), StorageDiskTexts::name(disk),
                            StorageDiskTexts::model(disk), StorageDiskTexts::capacity(disk.capacityUnit, disk.k32),
                            StorageDiskTexts::statusErrorText(disk),
                            StorageDiskTexts::smart(disk), QStringLiteral(" ")});
}
