/*
 * Supplies the three translated column headers of an item and status table and appends its rows
 * through a shared helper that skips duplicates.
 */
#include "setup/system/UiSystemStatusTableModel.h"

#include <array>

#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, 3> kStatusTableHeaders = {
    QT_TRANSLATE_NOOP("UiSystemStatusTableModel", "Item"),
    QT_TRANSLATE_NOOP("UiSystemStatusTableModel", "Status"),
    QT_TRANSLATE_NOOP("UiSystemStatusTableModel", "Setting"),
};

} // namespace

UiSystemStatusTableModel::UiSystemStatusTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setAlignCenter(false);
}

void UiSystemStatusTableModel::addRow(QString item, QString status) {
    // The blank third cell makes the row as wide as the three headers, so the last column has a
    // cell for its button.
    appendUniqueKeyedRow(*this, {item, status, QStringLiteral(" ")});
}

QVariant UiSystemStatusTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiSystemStatusTableModel", kStatusTableHeaders, section, orientation, role);
}
