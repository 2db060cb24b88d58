#pragma once

#include "setup/system/UiSystemTableModel.h"

// The status sheet of the system information page: label and value, one row each, without headers. GUI
// thread only.
class UiSystemInformationTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemInformationTableModel(QObject* parent = nullptr);

    // Appends (label, value) unless a row with that pair is there already.
    void addRow(QString label, QString value) override;
};
