/*
 * Keeps search results as rows of strings and serves them to a Qt table view. addSearchResult adds
 * a blank row through insertRows and fills it with setData, so views hear of both steps. data
 * turns the stored text back into numbers or a row colour. sort reorders rows_ by text keys and
 * uses followRows to keep persistent indexes on their rows.
 */
#include "setup/camera/UiCameraAutoSearchModel.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <utility>

#include "core/IpCamSearchResultText.h"
#include "setup/SystemTableRows.h"

namespace {

constexpr std::array<const char*, UiCameraAutoSearchModel::kColumnCount> kAutoSearchHeaders = {
    QT_TRANSLATE_NOOP("UiCameraAutoSearchModel", "No."),
    QT_TRANSLATE_NOOP("UiCameraAutoSearchModel", "IP Address"),
    QT_TRANSLATE_NOOP("UiCameraAutoSearchModel", "Port"),
    QT_TRANSLATE_NOOP("UiCameraAutoSearchModel", "Protocol"),
    QT_TRANSLATE_NOOP("UiCameraAutoSearchModel", "Model"),
    nullptr,
};

// A minimum width, not a limit: port 80 becomes "080" and sorts before "554", while a longer
// number keeps all its digits.
constexpr int kNumberKeyWidth = 3;

bool isNumberColumn(int column) {
    return column == UiCameraAutoSearchModel::kNumberColumn || column == UiCameraAutoSearchModel::kPortColumn;
}

} // namespace

UiCameraAutoSearchModel::UiCameraAutoSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void UiCameraAutoSearchModel::addSearchResult(const IpCamSearchResult* result) {
    if (result == nullptr) {
        return;
    }
    // The row count as position falls into the append branch of insertRows, so the new row is the
    // last one.
    insertRows(rowCount(), 1);
    const int row = rowCount() - 1;
    // The number is stored as text like any other cell, so it travels with its row when the table
    // is sorted.
    setData(index(row, kNumberColumn), rowCount());
    setData(index(row, kAddressColumn), IpCamSearchResultText::address(*result));
    setData(index(row, kPortColumn), result->port);
    setData(index(row, kProtocolColumn), IpCamSearchResultText::protocol(*result));
    setData(index(row, kModelColumn), IpCamSearchResultText::model(*result));
    // The column, not the role, picks the cell that is written; data reads this cell for the
    // colour of the whole row.
    setData(index(row, kActiveIpColumn), result->item120Value, Qt::ForegroundRole);
}

int UiCameraAutoSearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int UiCameraAutoSearchModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

bool UiCameraAutoSearchModel::holdsCell(const QModelIndex& index) const {
    return index.isValid() && index.row() >= 0 && index.row() < rows_.size() && index.column() >= 0 &&
           index.column() < kColumnCount;
}

QVariant UiCameraAutoSearchModel::data(const QModelIndex& index, int role) const {
    if (!holdsCell(index)) {
        return {};
    }
    const QStringList& row = rows_.at(index.row());
    if (role == Qt::ForegroundRole) {
        // Each cell of a row takes its colour from column 5 of that row. Text that is no number
        // converts to 0, which gives black.
        return QColor(row.at(kActiveIpColumn).toInt(nullptr, 10) == kNoActiveIp ? Qt::red : Qt::black);
    }
    if (role != Qt::DisplayRole || index.column() == kActiveIpColumn) {
        return {};
    }
    const QString& text = row.at(index.column());
    // Number columns go out as int although they are stored as text; empty or non-numeric text
    // shows as 0.
    return isNumberColumn(index.column()) ? QVariant(text.toInt(nullptr, 10)) : QVariant(text);
}

QVariant UiCameraAutoSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tableHeader("UiCameraAutoSearchModel", kAutoSearchHeaders, section, orientation, role);
}

bool UiCameraAutoSearchModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!holdsCell(index) ||
        (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ForegroundRole)) {
        return false;
    }
    rows_[index.row()][index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

// Qt's views assert on an empty or nested insert, so those are refused.
bool UiCameraAutoSearchModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (count < 1 || parent.isValid()) {
        return false;
    }
    // A position equal to the size also lands here and appends. The row must be settled before
    // beginInsertRows, which announces the exact range to the views.
    if (row < 0 || row >= rows_.size()) {
        row = static_cast<int>(rows_.size());
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int added = 0; added < count; ++added) {
        rows_.insert(row, QStringList(kColumnCount, QString()));
    }
    emit modified();
    endInsertRows();
    return true;
}

bool UiCameraAutoSearchModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (count != 1 || parent.isValid() || row < 0 || row >= rows_.size()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    emit modified();
    endRemoveRows();
    return true;
}

QString UiCameraAutoSearchModel::sortKey(int row, int column) const {
    const QString& text = rows_.at(row).at(column);
    if (!isNumberColumn(column)) {
        return text;
    }
    return QString::number(text.toInt(nullptr, 10)).rightJustified(kNumberKeyWidth, QLatin1Char('0'));
}

// Sorts pairs of key and old row, then rebuilds the list in that order. With ports 554, 80, 554 in
// rows A, B, C, the keys 554, 080, 554 give B, A, C. Descending reverses the whole result to C, A,
// B, so equal keys swap their order too.
void UiCameraAutoSearchModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    QList<std::pair<QString, int>> keyed;
    keyed.reserve(rows_.size());
    for (int row = 0; row < rows_.size(); ++row) {
        keyed.append({sortKey(row, column), row});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    if (order == Qt::DescendingOrder) {
        std::reverse(keyed.begin(), keyed.end());
    }
    // Must go out before rows_ changes, so that views can save their persistent indexes;
    // layoutChanged closes the step after followRows has moved them.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<QStringList> sorted;
    sorted.reserve(rows_.size());
    // Maps each old row to its new one: for A, B, C sorted to B, A, C it holds 1, 0, 2.
    QList<int> newRowOfOldRow(rows_.size());
    for (const auto& [key, oldRow] : keyed) {
        newRowOfOldRow[oldRow] = static_cast<int>(sorted.size());
        sorted.append(rows_.at(oldRow));
    }
    rows_ = std::move(sorted);
    followRows(newRowOfOldRow);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Runs between the two layout signals, once rows_ is in its new order. The map needs an entry for
// each old row, since it is read with each persistent index's row.
void UiCameraAutoSearchModel::followRows(const QList<int>& newRowOfOldRow) {
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        after.append(index(newRowOfOldRow.at(old.row()), old.column()));
    }
    changePersistentIndexList(before, after);
}
