/*
 * Presents recorder entries as text rows with a check column. The cells in addRecordRow follow the
 * order of the header array, so a column has to be added or moved in both places. Status is a text
 * fixed when the row is appended, not a live view of the connection.
 */
#include "setup/NVRListTableModel.h"

#include <array>

#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, NVRListTableModel::kColumnCount> kRecorderListHeaders = {
    nullptr,
    QT_TRANSLATE_NOOP("NVRListTableModel", "Select"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "No."),
    QT_TRANSLATE_NOOP("NVRListTableModel", "Server Name"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "IP Address"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "Port"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "User Name"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "Model"),
    QT_TRANSLATE_NOOP("NVRListTableModel", "Status"),
};

} // namespace

NVRListTableModel::NVRListTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kColumnCount);
    setCheckBoxColumn(kCheckColumn);
}

QVariant NVRListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("NVRListTableModel", kRecorderListHeaders, section, orientation, role);
}

// The recorder's id goes into the untitled column 0, and index 0 is shown as "1".
void NVRListTableModel::addRecordRow(const DvrConnectionInfo& entry, int index) {
    // A recorder that is still connected but already disconnecting is listed as Disconnected.
    const bool connected = entry.connected && !entry.isDisconnecting;
    appendUniqueRow(*this, {entry.dvrId.toString(), QStringLiteral("0"), QString::number(index + 1), entry.servername,
                            entry.ip, QString::number(entry.port), entry.username, entry.deviceInfoText1 /* the model */,
                            connected ? tr("Connected") : tr("Disconnected")});
}
