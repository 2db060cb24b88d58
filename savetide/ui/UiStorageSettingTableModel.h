#pragma once

#include "setup/system/UiSystemTableModel.h"

struct StorageInfo;

// The "Backup Path" table of the storage page: one row per backup folder with its volume's free and used
// space; column 0 holds the folder's uid, column 1 is the check cell. GUI thread only.
class UiStorageSettingTableModel : public UiSystemTableModel {
    Q_OBJECT
public:
    explicit UiStorageSettingTableModel(QObject* parent = nullptr);

    void addStorageRow(const StorageInfo& storage);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
