#pragma once

#include "setup/system/UiSystemTableModel.h"

// The single disks of a recorder's storage: one row per disk id, the check box in column 1, a Format column 8
// and a progress column 9. GUI thread only.
class UiSystemUsedStorageTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemUsedStorageTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Appends the row of a DiskEntry unless its id has one; the number is not used.
    void updateRow(const void* record, int number) override;
};
