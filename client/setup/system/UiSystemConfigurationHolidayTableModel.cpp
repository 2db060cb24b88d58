/*
 * Sets up a five-column table with check boxes in the first column and supplies its translated
 * headings; cell contents are left to the base class.
 */
#include "setup/system/UiSystemConfigurationHolidayTableModel.h"

UiSystemConfigurationHolidayTableModel::UiSystemConfigurationHolidayTableModel(QObject* parent)
    : UiSystemTableModel(parent) {
    setColumnCount(5);
    setCheckBoxColumn(0);
}

QVariant UiSystemConfigurationHolidayTableModel::headerData(int section, Qt::Orientation orientation,
                                                            int role) const {
    // Other roles and the row headers get an empty value, so no row numbers appear.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case 0:
        return tr("Enable");
    case 1:
        return tr("Number");
    case 2:
        return tr("Name");
    case 3:
        return tr("Type");
    case 4:
        return tr("Time");
    default:
        return {};
    }
}
