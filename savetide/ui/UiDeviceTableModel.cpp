/*
 * Gives the base table model its columns and titles; the titles are translated at each
 * headerData() call, so they follow a change of language.
 */
#include "UiDeviceTableModel.h"

#include <array>

#include "TableTexts.h"

namespace {

// Sizes both the model and the title array, so a new column needs its title added too.
constexpr int kDeviceColumns = 3;

const std::array<const char*, kDeviceColumns> kDeviceTitles = {QT_TRANSLATE_NOOP("QObject", "DVR"),
                                                               QT_TRANSLATE_NOOP("QObject", "IP"),
                                                               QT_TRANSLATE_NOOP("QObject", "Camera")};

} // namespace

UiDeviceTableModel::UiDeviceTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kDeviceColumns);
}

QVariant UiDeviceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tabletexts::columnTitle(kDeviceTitles, section, orientation, role);
}
