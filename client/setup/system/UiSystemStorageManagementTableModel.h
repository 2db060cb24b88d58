#pragma once

#include "setup/system/UiSystemTableModel.h"

// The headers of a storage-management table (selected, disk name, free space, capacity, status) over the
// base's three columns; no view shows it and nothing fills it. GUI thread only.
class UiSystemStorageManagementTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemStorageManagementTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
