/*
 * Stores table rows as text in three parallel lists, for keys, cells and ids, where one position
 * means the same row in each. Rows come and go only through insertBlankRows, removeRows and
 * removeAllRows, which change all three lists between Qt's begin and end calls. Texts enter
 * through setData, which also copies columns 0 and 1 into the ids and keys. A selection change
 * travels from the view row, through the proxy if there is one, to the check cell and then through
 * setData, so views hear of it as a normal data change.
 */
#include "setup/system/UiSystemTableModel.h"

#include "core/PldLog.h"

#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

namespace {

const QString kChecked = QStringLiteral("1");
const QString kUnchecked = QStringLiteral("0");
// Key and id of a new row until its first columns are written.
const QString kBlank = QStringLiteral(" ");

} // namespace

UiSystemTableModel::UiSystemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// No signal is sent, so views do not learn of a later change. Set the count before the model is
// shown.
void UiSystemTableModel::setColumnCount(int count) {
    columnCount_ = count;
}

void UiSystemTableModel::setCheckBoxColumn(int column) {
    checkBoxMode_ = true;
    checkBoxColumn_ = column;
}

int UiSystemTableModel::getCheckBoxColumn() const {
    // The separate flag is needed because the stored column starts at 0, which is itself a valid
    // column.
    return checkBoxMode_ ? checkBoxColumn_ : -1;
}

void UiSystemTableModel::setProgressColumn(int column) {
    progressFlag_ = true;
    progressColumn_ = column;
}

int UiSystemTableModel::getProgressColumn() const {
    return progressFlag_ ? progressColumn_ : -1;
}

void UiSystemTableModel::setButtonColumn(int column) {
    buttonFlag_ = true;
    buttonColumn_ = column;
}

int UiSystemTableModel::getButtonColumn() const {
    return buttonFlag_ ? buttonColumn_ : -1;
}

void UiSystemTableModel::setAlignCenter(bool centred) {
    alignCenter_ = centred;
}

// A null selection model or proxy leaves the earlier one in place, while the mode is always
// replaced. The unique connection keeps a repeated call with the same selection model from
// handling each change twice.
void UiSystemTableModel::setSelectionModel(QItemSelectionModel* selectionModel, int selectionMode,
                                           QSortFilterProxyModel* proxy) {
    if (selectionModel != nullptr) {
        selectionModel_ = selectionModel;
        connect(selectionModel, &QItemSelectionModel::selectionChanged, this,
                &UiSystemTableModel::onSelectionChanged, Qt::UniqueConnection);
    }
    selectionMode_ = selectionMode;
    if (proxy != nullptr) {
        proxy_ = proxy;
    }
}

bool UiSystemTableModel::appendRows(int count) {
    if (count >= 1) {
        insertBlankRows(static_cast<int>(rowIds_.size()), count);
    }
    return true;
}

bool UiSystemTableModel::removeAllRows() {
    // Without this test an empty table would announce the range 0 to -1, which beginRemoveRows
    // does not accept.
    if (rowIds_.isEmpty()) {
        return true;
    }
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(rowIds_.size()) - 1);
    rowKeys_.clear();
    rowCells_.clear();
    rowIds_.clear();
    endRemoveRows();
    return true;
}

QList<QPair<QString, QString>> UiSystemTableModel::getRowKeyList() const {
    return rowKeys_;
}

QStringList UiSystemTableModel::getRowIdList() const {
    return rowIds_;
}

void UiSystemTableModel::updateRow(const void* /*record*/, int /*number*/) {}

void UiSystemTableModel::addRow(QString /*text1*/, QString /*text2*/) {}

// A table has no children: a valid parent holds no rows or columns.
int UiSystemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rowIds_.size());
}

int UiSystemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant UiSystemTableModel::data(const QModelIndex& index, int role) const {
    if (!holdsRow(index)) {
        return {};
    }
    const QStringList& cells = rowCells_.at(index.row());
    const bool checkCell = checkBoxMode_ && index.column() == checkBoxColumn_;
    // A row's cell list may be shorter than the column count: it is empty for a new row and grows
    // as cells are written.
    const bool cellStored = index.column() < cells.size();
    switch (role) {
    case Qt::DisplayRole:
        if (cellStored) {
            return cells.at(index.column());
        }
        // A check cell not yet written shows "0", in line with the Unchecked state it reports
        // below.
        return checkCell ? QVariant(kUnchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return alignCenter_ ? int(Qt::AlignHCenter | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (!checkCell) {
            return {};
        }
        // Only the exact text "1" counts as checked.
        return cellStored && cells.at(index.column()) == kChecked ? int(Qt::Checked) : int(Qt::Unchecked);
    default:
        return {};
    }
}

bool UiSystemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!holdsRow(index)) {
        return false;
    }
    const int row = index.row();
    if (role == Qt::DisplayRole || role == Qt::DecorationRole || role == Qt::EditRole) {
        const QString text = value.toString();
        // Column 0 feeds both the key and the id, so writing "7" there makes "7" the id by which
        // the row is found again.
        if (index.column() == 0) {
            rowKeys_[row].first = text;
            rowIds_[row] = text;
        } else if (index.column() == 1) {
            rowKeys_[row].second = text;
        }
        storeCell(row, index.column(), text);
    } else if (role == Qt::CheckStateRole) {
        // The value may be a string or a Qt check state: "0", an empty text and Unchecked give
        // false, while "1" and Checked give true.
        storeCell(row, index.column(), value.toBool() ? kChecked : kUnchecked);
    } else {
        return false;
    }
    // Sent after the lists are updated, because views read the new value back through data().
    emit dataChanged(index, index);
    return true;
}

// Covers the three columns a model has by default. Subclasses with columns of their own override
// it.
QVariant UiSystemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case 0:
        return tr("1");
    case 1:
        return tr("2");
    case 2:
        return tr("3");
    default:
        return {};
    }
}

Qt::ItemFlags UiSystemTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::ItemIsEnabled;
    }
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The check column is not editable, so no text editor can open over the check box.
    if (checkBoxMode_ && index.column() == checkBoxColumn_) {
        return base | Qt::ItemIsUserCheckable;
    }
    return base | Qt::ItemIsEditable;
}

bool UiSystemTableModel::insertRows(int row, int count, const QModelIndex& /*parent*/) {
    // A row equal to the size appends. A range outside the table is ignored but still answered
    // with true, so the result does not tell whether rows were added.
    if (count >= 1 && row >= 0 && row <= rowIds_.size()) {
        insertBlankRows(row, count);
    }
    return true;
}

// Only rows that exist are announced and removed, so that a view never hears of rows it does not have.
bool UiSystemTableModel::removeRows(int row, int count, const QModelIndex& /*parent*/) {
    // Cuts the range at the table's end: with 5 rows, row 3 and count 4, last is min(7, 5) - 1 =
    // 4, and rows 3 and 4 go.
    const int last = qMin(row + count, static_cast<int>(rowIds_.size())) - 1;
    if (count < 1 || row < 0 || last < row) {
        return true;
    }
    beginRemoveRows(QModelIndex(), row, last);
    for (int removed = row; removed <= last; ++removed) {
        // Always the same position, since the rows behind move up after each removal.
        rowKeys_.removeAt(row);
        rowCells_.removeAt(row);
        rowIds_.removeAt(row);
    }
    endRemoveRows();
    return true;
}

void UiSystemTableModel::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    writePldLog(0, traceSource, __LINE__, "UiSystemTableModel::onSelectionChanged",
                " UiSystemTableModel::onSelectionChanged Enter\n\n");
    selectionChangedFlag = true;
    // indexes() lists cells, so a fully selected row comes up once per column. setCheckOfViewRow
    // writes at the first one and finds nothing to change at the others.
    for (const QModelIndex& index : selected.indexes()) {
        setCheckOfViewRow(index.row(), true);
    }
    for (const QModelIndex& index : deselected.indexes()) {
        setCheckOfViewRow(index.row(), false);
    }
}

bool UiSystemTableModel::holdsRow(const QModelIndex& index) const {
    // A default index has row -1 and no model, so it fails here before any list is addressed. The
    // column has no upper limit in this test.
    return index.row() >= 0 && index.column() >= 0 && index.model() != nullptr && index.row() < rowIds_.size();
}

// A cell beyond the row's list lands at its column, the gap filled with empty texts.
void UiSystemTableModel::storeCell(int row, int column, const QString& text) {
    QStringList& cells = rowCells_[row];
    if (column < cells.size()) {
        cells[column] = text;
        return;
    }
    // With 2 stored cells and column 4, two empty texts are added, and the new text then lands at
    // position 4.
    while (cells.size() < column) {
        cells.append(QString());
    }
    cells.append(text);
}

// The caller makes sure that row lies between 0 and the size and that count is at least 1.
void UiSystemTableModel::insertBlankRows(int row, int count) {
    // The last row is inclusive: row 2 and count 3 announce rows 2 to 4.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int inserted = 0; inserted < count; ++inserted) {
        rowKeys_.insert(row, qMakePair(kBlank, kBlank));
        rowCells_.insert(row, QStringList());
        rowIds_.insert(row, kBlank);
    }
    endInsertRows();
}

// The check cell of a row as the view numbers it: through the proxy when there is one.
QModelIndex UiSystemTableModel::checkCellOfViewRow(int viewRow) const {
    if (proxy_ != nullptr) {
        // In a sorted view, row 0 may be row 5 here, so using the view's number directly would
        // mark the wrong row.
        return proxy_->mapToSource(proxy_->index(viewRow, checkBoxColumn_));
    }
    return index(viewRow, checkBoxColumn_);
}

void UiSystemTableModel::setCheckOfViewRow(int viewRow, bool checked) {
    const QModelIndex cell = checkCellOfViewRow(viewRow);
    const QVariant state = data(cell, Qt::CheckStateRole);
    const int wrongState = checked ? Qt::Unchecked : Qt::Checked;
    // The state is invalid when there is no check-box column or no such row. A cell already in the
    // wanted state is left alone, which spares a needless dataChanged.
    if (!state.isValid() || state.toInt() != wrongState) {
        return;
    }
    setData(cell, checked ? kChecked : kUnchecked, Qt::CheckStateRole);
    if (checked) {
        writePldLog(0, traceSource, __LINE__, "UiSystemTableModel::onSelectionChanged",
                    " UiSystemTableModel::onSelectionChanged setData(checkboxindex) = 1 \n");
    } else {
        writePldLog(0, traceSource, __LINE__, "UiSystemTableModel::onSelectionChanged",
                    " UiSystemTableModel::onSelectionChanged setData(checkboxindex) = 0 \n");
    }
}
