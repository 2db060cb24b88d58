#pragma once

#include "setup/system/UiSystemTableModel.h"

struct ScheduleInfo;

// The "Schedule" table: one row per schedule; column 0 holds the schedule's uid, column 1 is the check cell,
// and the progress column 8 is the cell that receives the row's Enable/Disable combo box. GUI thread only.
class UiScheduleSettingTableModel : public UiSystemTableModel {
    Q_OBJECT
public:
    explicit UiScheduleSettingTableModel(QObject* parent = nullptr);

    void addScheduleRow(const ScheduleInfo& schedule, const QString& recorderName);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
