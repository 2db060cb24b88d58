/*
 * Gives the information sheet its two columns and passes each label and value to the keyed append
 * helper.
 */
#include "setup/system/UiSystemInformationTableModel.h"

#include "setup/SystemTableRows.h"

UiSystemInformationTableModel::UiSystemInformationTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(2);
}

void UiSystemInformationTableModel::addRow(QString label, QString value) {
    appendUniqueKeyedRow(*this, {label, value});
}
