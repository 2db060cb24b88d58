#pragma once

#include "setup/system/UiSystemTableModel.h"

// The free disks of a recorder, the ones that can be added to its storage: one row per disk id, the check
// box in column 1, the page's Format button in column 7 and a progress column 8. GUI thread only.
class UiSystemStorageTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemStorageTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Appends the row of a DiskEntry unless its id has one; the number is not used.
    void updateRow(const void* record, int number) override;
};
