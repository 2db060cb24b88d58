#pragma once

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/system/UiSystemTableModel.h"

// The POS devices of a recorder, one row per record in list order: the check box in column 0, the row
// number, the name, the port, the mapped camera channels, the text filters, and the page's "Setting" button
// in column 6. Port names come from the hardware-device capability when one is set. GUI thread only.
class UiSystemHardwareDeviceTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    // A record's channel and filter tables are never read beyond these, whatever its counts say.
    static constexpr int kChannelSlots = 36;
    static constexpr int kFilterSlots = 8;

    explicit UiSystemHardwareDeviceTableModel(QObject* parent = nullptr);

    // Not owned; null shows local ports as "COM <port + 1>".
    void setCapability(const HardwareDeviceCapability* capability);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Appends the row of a PosDeviceRecord; records with equal names each get their row. The number is not
    // used.
    void updateRow(const void* record, int number) override;

private:
    QString portText(const PosDeviceRecord& device) const;

    const HardwareDeviceCapability* capability_ = nullptr;
};
