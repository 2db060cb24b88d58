#pragma once

#include "setup/system/UiSystemTableModel.h"

struct BackupInfo;

// The "Processing Task" table: one row per task the controller holds, running ones first; column 0 holds the
// task's uid, column 1 is the check cell, column 8 the progress text. GUI thread only.
class UiProcessSettingTableModel : public UiSystemTableModel {
    Q_OBJECT
public:
    static constexpr int kProgressColumn = 8;

    explicit UiProcessSettingTableModel(QObject* parent = nullptr);

    void addBackupRow(const BackupInfo& task, const QString& recorderName);
    void updateProgress(int row, uint percent);

    // The share of the task already copied; 0 when its size or size unit gives nothing to divide by.
    static uint taskPercent(const BackupInfo& task);
    // "Doing", "Complete" or "Waiting".
    static QString statusText(int backupStatus);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
