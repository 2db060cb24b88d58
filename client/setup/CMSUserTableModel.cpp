/*
 * Lays out a user record as one row of text cells. Adding and updating both go through cellsOf, so
 * a row has the same layout whichever way it was written, and that layout has to stay in step with
 * the header array.
 */
#include "setup/CMSUserTableModel.h"

#include <array>

#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, CMSUserTableModel::kColumnCount> kHeaders = {
    nullptr,
    QT_TRANSLATE_NOOP("CMSUserTableModel", "Select"),
    QT_TRANSLATE_NOOP("CMSUserTableModel", "No."),
    QT_TRANSLATE_NOOP("CMSUserTableModel", "Name"),
    QT_TRANSLATE_NOOP("CMSUserTableModel", "Level"),
    QT_TRANSLATE_NOOP("CMSUserTableModel", "Description"),
    QT_TRANSLATE_NOOP("CMSUserTableModel", "Setting"),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

} // namespace

CMSUserTableModel::CMSUserTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kColumnCount);
    setCheckBoxColumn(kCheckColumn);
    setButtonColumn(kButtonColumn);
}

QVariant CMSUserTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("CMSUserTableModel", kHeaders, section, orientation, role);
}

void CMSUserTableModel::addRecordRow(const CmsUserRecord& user, int index) {
    appendUniqueRow(*this, cellsOf(user, index));
}

// A row outside the table is ignored. The row number replaces the index, so the numbering follows
// the position in the table.
void CMSUserTableModel::updateRecordRow(const CmsUserRecord& user, int row) {
    if (row >= 0 && row < rowCount()) {
        writeRowCells(*this, row, cellsOf(user, row));
    }
}

// The name fills both the untitled column 0 and the Name column. Index 7 gives "8" in column 2,
// then "007", "8" and "  7" in columns 9 to 11; the padding makes text order match number order up
// to 999.
QStringList CMSUserTableModel::cellsOf(const CmsUserRecord& user, int index) const {
    return {user.name,
            QStringLiteral("0"),
            QString::number(index + 1),
            user.name,
            user.level != 0 ? tr("Administrator") : tr("User"),
            user.description,
            QString(),
            QString(),
            QString(),
            QString::asprintf("%03d", index),
            QString::asprintf("%d", index + 1),
            QString::asprintf("%3d", index)};
}
