#include "UiDeviceTableModel.h"

#include <QCoreApplication>

#include <array>

namespace {

constexpr int kDeviceColumns = 3;

const std::array<const char*, kDeviceColumns> kDeviceTitles = {QT_TRANSLATE_NOOP("QObject", "DVR"),
                                                               QT_TRANSLATE_NOOP("QObject", "IP"),
                                                               QT_TRANSLATE_NOOP("QObject", "Camera")};

} // namespace

UiDeviceTableModel::UiDeviceTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kDeviceColumns);
}

QVariant UiDeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kDeviceColumns) {
        return {};
    }
    return QCoreApplication::translate("QObject", kDeviceTitles.at(static_cast<size_t>(section)));
}
