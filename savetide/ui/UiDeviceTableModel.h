#pragma once

#include "setup/system/UiSystemTableModel.h"

// The recorder table of the main form's "Information" page, which the form takes out of its tabs: three
// columns "DVR", "IP" and "Camera". GUI thread only.
class UiDeviceTableModel : public UiSystemTableModel {
    Q_OBJECT
public:
    explicit UiDeviceTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
