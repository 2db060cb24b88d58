/*
 * Passes a sort to the base proxy only for the chosen column; setSortColumn itself sorts nothing,
 * so a sort call must follow it.
 */
#include "setup/system/SystemSortFilterProxyModel.h"

SystemSortFilterProxyModel::SystemSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void SystemSortFilterProxyModel::setSortColumn(int column) {
    sortColumn_ = column;
}

int SystemSortFilterProxyModel::getSortColumn() const {
    return sortColumn_;
}

void SystemSortFilterProxyModel::sort(int column, Qt::SortOrder order) {
    if (column == sortColumn_) {
        QSortFilterProxyModel::sort(column, order);
    }
}
