/*
 * Turns POS device records into table rows of text. Each updateRow call appends one row at the end
 * and builds its cells from the record, using the helpers for the channel and filter lists and
 * portText for the port. Port names depend on the capability held at that moment, so setCapability
 * has to come before the rows are added; rows already written keep their text.
 */
#include "setup/system/UiSystemHardwareDeviceTableModel.h"

#include <algorithm>
#include <array>

#include "core/FixedTextField.h"
#include "setup/SystemTableRows.h"
#include "setup/system/IfSystemCapability.h"

namespace {

// The position in this list is the column number: the constructor's 0 and 6 are Select and
// Setting, and updateRow writes its cells in the same order.
constexpr std::array<const char*, 7> kHardwareDeviceHeaders = {
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Select"),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "No."),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Name"),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Port"),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Channel"),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Text Filter"),
    QT_TRANSLATE_NOOP("UiSystemHardwareDeviceTableModel", "Setting"),
};

// The count comes from the record, so it is forced into the table's bounds: -1 gives 0 and 50 with
// 36 slots gives 36.
int hardwareDeviceSlotsWithin(int32_t count, int room) {
    return std::clamp<int>(count, 0, room);
}

QString hardwareDeviceChannelText(const PosDeviceRecord& device) {
    QString text = QStringLiteral(" ");
    const int count =
        hardwareDeviceSlotsWithin(device.channelCount, UiSystemHardwareDeviceTableModel::kChannelSlots);
    // Slot 0 is shown as channel 1. With a count of 3 and slots 1, 0, 1 the text is " ch 1, ch 3,
    // ", leading blank and trailing comma included.
    for (int channel = 0; channel < count; ++channel) {
        if (device.channels[channel] != 0) {
            text += QStringLiteral("ch %1, ").arg(channel + 1);
        }
    }
    return text;
}

QString hardwareDeviceFilterText(const PosDeviceRecord& device) {
    QString text = QStringLiteral(" ");
    const int count = hardwareDeviceSlotsWithin(device.filterCount, UiSystemHardwareDeviceTableModel::kFilterSlots);
    for (int filter = 0; filter < count; ++filter) {
        const QString word = FixedTextField::read(device.filters[filter]);
        if (!word.isEmpty()) {
            text += word + QStringLiteral(", ");
        }
    }
    return text;
}

} // namespace

UiSystemHardwareDeviceTableModel::UiSystemHardwareDeviceTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(static_cast<int>(kHardwareDeviceHeaders.size()));
    setCheckBoxColumn(0);
    setButtonColumn(6);
}

void UiSystemHardwareDeviceTableModel::setCapability(const HardwareDeviceCapability* capability) {
    capability_ = capability;
}

QVariant UiSystemHardwareDeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiSystemHardwareDeviceTableModel", kHardwareDeviceHeaders, section, orientation, role);
}

void UiSystemHardwareDeviceTableModel::updateRow(const void* record, int /*number*/) {
    if (record == nullptr) {
        return;
    }
    const auto& device = *static_cast<const PosDeviceRecord*>(record);
    // Taken before appendRows, while the count still equals the index of the row to come.
    const int row = rowCount();
    appendRows(1);
    // Six cells for seven columns: Setting gets no text, as the page puts its button there.
    writeRowCells(*this, row,
                  {QStringLiteral("0"), QString::number(row + 1), FixedTextField::read(device.name), portText(device),
                   hardwareDeviceChannelText(device), hardwareDeviceFilterText(device)});
}

// A remote device names its remote port; a local one its serial port. A choice outside the lists shows
// nothing rather than another port's name.
QString UiSystemHardwareDeviceTableModel::portText(const PosDeviceRecord& device) const {
    if (capability_ == nullptr) {
        // Widened before adding 1, so that the largest port number cannot overflow; port 0 reads
        // "COM 1".
        return QStringLiteral("COM %1").arg(qint64(device.port) + 1);
    }
    // The remote choice counts from 1, so choice 1 asks for entry 0 of POSRemote, while 0 goes
    // straight to the local list.
    if (device.remotePortChoice >= 1) {
        const QString remote =
            IfSystemCapability::getListValue(device.remotePortChoice - 1, capability_->POSRemote);
        if (!remote.isEmpty()) {
            return remote;
        }
    }
    return IfSystemCapability::getListValue(device.port, capability_->POSLocal);
}
