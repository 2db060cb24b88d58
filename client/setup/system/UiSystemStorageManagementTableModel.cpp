/*
 * Gives a table model five translated column headers and leaves rows, cells and the column count
 * to the base class.
 */
#include "setup/system/UiSystemStorageManagementTableModel.h"

#include <array>

#include "setup/SystemTableRows.h"

namespace {

// Translations are found by exact context and source text, so the context here must equal the one
// passed to tableHeader(), and "Selected " must keep its trailing space.
constexpr std::array<const char*, 5> kSystemStorageManagementHeaders = {
    QT_TRANSLATE_NOOP("UiSystemStorageManagementTableModel", "Selected "),
    QT_TRANSLATE_NOOP("UiSystemStorageManagementTableModel", "Disk Name"),
    QT_TRANSLATE_NOOP("UiSystemStorageManagementTableModel", "Free Space"),
    QT_TRANSLATE_NOOP("UiSystemStorageManagementTableModel", "Capacity"),
    QT_TRANSLATE_NOOP("UiSystemStorageManagementTableModel", "Status"),
};

} // namespace

UiSystemStorageManagementTableModel::UiSystemStorageManagementTableModel(QObject* parent)
    : UiSystemTableModel(parent) {}

QVariant UiSystemStorageManagementTableModel::headerData(int section, Qt::Orientation orientation,
                                                         int role) const {
    return tableHeader("UiSystemStorageManagementTableModel", kSystemStorageManagementHeaders, section, orientation, role);
}
