#pragma once

#include <QVariant>

#include "setup/system/UiSystemTableModel.h"

// The rows of the system overview page: item, status and the cell of the row's "Setting" button. GUI thread
// only.
class UiSystemStatusTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemStatusTableModel(QObject* parent = nullptr);

    // Appends (item, status) with a blank button cell unless a row with that pair is there already.
    void addRow(QString item, QString status) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
