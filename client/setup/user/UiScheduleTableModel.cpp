/*
 * Fixes the table at three columns and leaves the third text empty, as a button stands there.
 */
#include "setup/user/UiScheduleTableModel.h"

#include "setup/SystemTableRows.h"

UiScheduleTableModel::UiScheduleTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(3);
}

void UiScheduleTableModel::addRow(QString name, QString description) {
    appendUniqueKeyedRow(*this, {name, description, QString()});
}
