#pragma once

#include "setup/system/UiSystemTableModel.h"

// The members of a recorder's RAID: one row per disk id, a Format column 5, the Remove check box in column 8
// and a progress column 9. GUI thread only.
class UiSystemRaidTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemRaidTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Appends the row of a DiskEntry unless its id has one; the number is not used.
    void updateRow(const void* record, int number) override;
};
