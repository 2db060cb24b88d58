/*
 * Turns account records into rows of text cells. Each updateRow call appends at the end, so the
 * order of the calls decides the order of the rows, while the list position passed in goes into
 * the number and key cells. flags later reads the name cell back, so what a row permits depends on
 * the text written there.
 */
#include "setup/user/UiUserStatusTableModel.h"

#include <array>

#include "core/FixedTextField.h"
#include "setup/SystemTableRows.h"

namespace {

// Entries stand in column order; columns 6 to 10 have no title.
constexpr std::array<const char*, UiUserStatusTableModel::kColumns> kUserStatusHeaders = {
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "Select"),
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "No."),
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "Name"),
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "Level"),
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "Description"),
    QT_TRANSLATE_NOOP("UiUserStatusTableModel", "Setting"),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

const QString kBuiltInAdministrator = QStringLiteral("admin");

} // namespace

UiUserStatusTableModel::UiUserStatusTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kColumns);
    setCheckBoxColumn(0);
    setProgressColumn(kButtonColumn);
}

QVariant UiUserStatusTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiUserStatusTableModel", kUserStatusHeaders, section, orientation, role);
}

Qt::ItemFlags UiUserStatusTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::ItemIsEnabled;
    }
    Qt::ItemFlags result = UiSystemTableModel::flags(index);
    // The name is read from the same row whichever column is asked about, so the whole row loses
    // both flags. The comparison is case-sensitive: "Admin" is an ordinary account.
    if (data(this->index(index.row(), kNameColumn)).toString() == kBuiltInAdministrator) {
        result &= ~(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    return result;
}

void UiUserStatusTableModel::updateRow(const void* record, int number) {
    if (record == nullptr) {
        return;
    }
    const auto& user = *static_cast<const UserEntry*>(record);
    const int row = rowCount();
    appendRows(1);
    // Any level other than 0 counts as administrator.
    const QString level = user.account.level != 0 ? tr("Administrator") : tr("User");
    // Position 11 gives "12" in column 1 and "011" in column 8; unpadded, "11" would sort as text
    // before "2".
    writeRowCells(*this, row,
                  {QStringLiteral("0"), QString::number(number + 1), FixedTextField::read(user.account.userName),
                   level, FixedTextField::read(user.account.description), QString(), QString(), QString(),
                   QString::asprintf("%03d", number), QString::number(number + 1),
                   QString::asprintf("%3d", user.id)});
}
