/*
 * Holds a table of centred text cells whose rows are added one at a time at the top.
 * addAttributeRow first asks holdsAttribute whether a row with the same ID and description is
 * present, and drops the new one if so. Column titles come from a fixed list, translated when the
 * view asks for them.
 */
#include "setup/system/UiHddSmartTableModel.h"

#include <array>

#include "setup/SystemTableRows.h"

namespace {

// The position in the list is the column number, and the context must match the one headerData
// passes, or the translations are not found.
constexpr std::array<const char*, UiHddSmartTableModel::kColumnCount> kHddSmartHeaders = {
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "ID"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Description"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Raw Value"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Value"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Worst Value"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Threshold"),
    QT_TRANSLATE_NOOP("UiHddSmartTableModel", "Status"),
};

} // namespace

UiHddSmartTableModel::UiHddSmartTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kColumnCount);
    setAlignCenter(true);
}

QVariant UiHddSmartTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiHddSmartTableModel", kHddSmartHeaders, section, orientation, role);
}

void UiHddSmartTableModel::addAttributeRow(const QStringList& texts) {
    // value() gives an empty string past the end, so a list with just an ID is compared by that ID
    // and an empty description.
    if (texts.isEmpty() || holdsAttribute(texts.value(0), texts.value(1))) {
        return;
    }
    insertRows(0, 1);
    writeRowCells(*this, 0, texts.mid(0, kColumnCount));
}

bool UiHddSmartTableModel::holdsAttribute(const QString& id, const QString& description) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (data(index(row, 0)).toString() == id && data(index(row, 1)).toString() == description) {
            return true;
        }
    }
    return false;
}
