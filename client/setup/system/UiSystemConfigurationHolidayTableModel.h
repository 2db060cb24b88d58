#pragma once

#include "setup/system/UiSystemTableModel.h"

// The table model of a recorder's holiday list: five columns (enable, number, name, type, time) with the
// check box in column 0. The pages that fill it keep their views hidden.
class UiSystemConfigurationHolidayTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    explicit UiSystemConfigurationHolidayTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
