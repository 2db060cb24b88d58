/*
 * Fills a five-column table for display and supplies its column titles. The constructor fixes the
 * column count and the check column before a row is added; addStorageRow() then writes the cells
 * through setData(), and the view asks headerData() for the titles, which come from one array in
 * column order.
 */
#include "UiStorageSettingTableModel.h"

#include <array>

#include "StorageInfo.h"
#include "TableTexts.h"

namespace {

constexpr int kStorageColumns = 5;
constexpr int kStorageCheckColumn = 1;
constexpr int kPathColumn = 2;
constexpr int kFreeColumn = 3;
constexpr int kUsedColumn = 4;

const std::array<const char*, kStorageColumns> kStorageTitles = {
    QT_TRANSLATE_NOOP("QObject", "UniqueID"), QT_TRANSLATE_NOOP("QObject", "Select"),
    QT_TRANSLATE_NOOP("QObject", "Location"), QT_TRANSLATE_NOOP("QObject", "Free Space"),
    QT_TRANSLATE_NOOP("QObject", "Used Space")};

} // namespace

UiStorageSettingTableModel::UiStorageSettingTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kStorageColumns);
    setCheckBoxColumn(kStorageCheckColumn);
}

void UiStorageSettingTableModel::addStorageRow(const StorageInfo& storage) {
    // The row must exist before index() can address it; once appended, it is the last one,
    // rowCount() - 1.
    appendRows(1);
    const int row = rowCount() - 1;
    setData(index(row, 0), storage.uid.toString(), Qt::DisplayRole);
    setData(index(row, kPathColumn), storage.path, Qt::DisplayRole);
    setData(index(row, kFreeColumn), tabletexts::gigabytesOfMegabytes(storage.freeSpaceMB), Qt::DisplayRole);
    setData(index(row, kUsedColumn), tabletexts::gigabytesOfMegabytes(storage.usedSpaceMB), Qt::DisplayRole);
}

QVariant UiStorageSettingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tabletexts::columnTitle(kStorageTitles, section, orientation, role);
}
