/*
 * Turns disk entries into the rows of the RAID table. The constructor fixes which columns act as
 * button, check box and progress, headerData supplies the titles, and updateRow formats one entry
 * and appends it by its id.
 */
#include "setup/system/UiSystemRaidTableModel.h"

#include <array>
#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/system/StorageDiskTexts.h"
#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, 10> kSystemRaidHeaders = {
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "UniqueID"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Disk"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Model"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Free Space"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Disk Space(Used)"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Format"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Status"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "S.M.A.R.T."),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Remove"),
    QT_TRANSLATE_NOOP("UiSystemRaidTableModel", "Progress"),
};

} // namespace

UiSystemRaidTableModel::UiSystemRaidTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(static_cast<int>(kSystemRaidHeaders.size()));
    // These numbers are positions in kSystemRaidHeaders: 8 is Remove, 9 Progress and 5 Format.
    // Moving a title means changing them, and the cell order in updateRow, as well.
    setCheckBoxColumn(8);
    setProgressColumn(9);
    setButtonColumn(5);
}

QVariant UiSystemRaidTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiSystemRaidTableModel", kSystemRaidHeaders, section, orientation, role);
}

// The used space may come out negative when the recorder reports more free space than capacity; it is
// taken in 64 bits so that no pair of fields overflows.
void UiSystemRaidTableModel::updateRow(const void* record, int /*number*/) {
    if (record == nullptr) {
        return;
    }
    using namespace StorageDiskTexts;
    const auto& disk = *static_cast<const DiskEntry*>(record);
    // With k32 at 500 and k45 at 120 the used space is 380, shown in the same unit as the free
    // space.
    const int64_t used = static_cast<int64_t>(disk.k32) - disk.k45;
    // Nine cells in header order: Format and S.M.A.R.T. stay empty, Remove starts at "0", and
    // Progress gets no cell here.
    appendUniqueRow(*this, {id(disk), name(disk), model(disk), capacity(disk.capacityUnit, disk.k45),
                            capacity(disk.capacityUnit, used), QString(), QString::asprintf("%d", disk.status),
                            QString(), QStringLiteral("0")});
}
