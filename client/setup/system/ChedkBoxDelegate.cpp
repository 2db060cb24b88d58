/*
 * Paints and toggles check cells without a lasting editor widget. The view calls paint for each
 * cell, which renders a temporary QCheckBox, and sends mouse events to editorEvent, which hands a
 * hit on the indicator to toggle. Painting and hit testing share indicatorRect, so the clickable
 * area stays where the box is drawn. The toggle writes the model first and then changes the row
 * selection, using the selection model and mode given to setSelectionModel; without a selection
 * model only the cell changes.
 */
#include "setup/system/ChedkBoxDelegate.h"

#include "core/PldLog.h"
#include "setup/system/UiSystemTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

const QColor kSelectedBackground(208, 187, 251, 255);

// The image paths are relative, so they resolve against the process's working directory.
const char kCheckBoxStyleSheet[] =
    " QCheckBox { spacing: 5px;  }QCheckBox::indicator { width: 13px;height: 13px;}"
    "QCheckBox::indicator:unchecked {image: url(./images/SelectIcon/1-up.png);}"
    "QCheckBox::indicator:unchecked:hover {image: url(./images/SelectIcon/1-on.png);}"
    "QCheckBox::indicator:unchecked:pressed {image: url(./images/SelectIcon/1-dw.png);}"
    "QCheckBox::indicator:unchecked:disabled {image: url(./images/SelectIcon/1-un.png);}"
    "QCheckBox::indicator:checked {image: url(./images/SelectIcon/2-up.png);} "
    "QCheckBox::indicator:checked:hover { image: url(./images/SelectIcon/2-on.png);}"
    "QCheckBox::indicator:checked:pressed {image: url(./images/SelectIcon/2-dw.png);}"
    "QCheckBox::indicator:checked:disabled {image: url(./images/SelectIcon/2-un.png);}";

// A default option is enough, because only the size of the rectangle is used, not its position.
QSize indicatorSize() {
    QStyleOptionButton option;
    return QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option).size();
}

} // namespace

ChedkBoxDelegate::ChedkBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ChedkBoxDelegate::setSelectionModel(QItemSelectionModel* selectionModel, int selectionMode) {
    if (selectionModel != nullptr) {
        selectionModel_ = selectionModel;
    }
    selectionMode_ = selectionMode;
}

QRect ChedkBoxDelegate::indicatorRect(const QRect& cell) {
    const QSize size = indicatorSize();
    // A cell 101 wide with an indicator 13 wide gives an offset of 50 - 6 = 44. In a cell 10 wide,
    // 5 - 6 would be negative, so qMax keeps the box at the cell's left edge.
    const int left = cell.left() + qMax(0, cell.width() / 2 - size.width() / 2);
    const int top = cell.top() + qMax(0, cell.height() / 2 - size.height() / 2);
    return QRect(QPoint(left, top), size);
}

void ChedkBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant state = index.data(Qt::CheckStateRole);
    // A cell without a check state is no check cell and gets the standard drawing.
    if (!state.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, kSelectedBackground);
    }
    QCheckBox checkBox;
    // Qt::Checked is 2, so the model must answer CheckStateRole with a Qt::CheckState number; a 1
    // draws as unchecked.
    checkBox.setChecked(state.toInt() == Qt::Checked);
    checkBox.setStyleSheet(QString::fromLatin1(kCheckBoxStyleSheet));
    const QRect indicator = indicatorRect(option.rect);
    checkBox.resize(indicator.size());
    // The translation moves the box to its cell; without the restore it would shift whatever the
    // view paints next.
    painter->save();
    painter->translate(indicator.topLeft());
    checkBox.render(painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
}

// Every event but a release is swallowed, so a check cell never opens an editor.
bool ChedkBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return true;
    }
    const auto* release = static_cast<QMouseEvent*>(event);
    if (indicatorRect(option.rect).contains(release->position().toPoint()) &&
        model->flags(index).testFlag(Qt::ItemIsUserCheckable)) {
        toggle(model, index);
    }
    return true;
}

void ChedkBoxDelegate::toggle(QAbstractItemModel* model, const QModelIndex& index) {
    const int row = index.row();
    // The current state is read as the text "1" under DisplayRole, while the new one is written as
    // "0" or "1" under CheckStateRole, so the model must support both forms.
    if (model->data(index, Qt::DisplayRole).toString() == QLatin1String("1")) {
        model->setData(index, QStringLiteral("0"), Qt::CheckStateRole);
        if (selectionModel_ != nullptr) {
            writePldLog(0, UiSystemTableModel::traceSource, __LINE__, "ChedkBoxDelegate::editorEvent",
                        "ChedkBoxDelegate::editorEvent Unselect table row %d \n", row);
            selectionModel_->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
        return;
    }
    model->setData(index, QStringLiteral("1"), Qt::CheckStateRole);
    if (selectionModel_ == nullptr) {
        return;
    }
    // In single selection the earlier row has to be dropped, hence ClearAndSelect; in the other
    // modes checked rows add up.
    if (selectionMode_ == QAbstractItemView::SingleSelection) {
        writePldLog(0, UiSystemTableModel::traceSource, __LINE__, "ChedkBoxDelegate::editorEvent",
                    "ChedkBoxDelegate::editorEvent ClearAndSelect Select table row %d \n", row);
        selectionModel_->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        writePldLog(0, UiSystemTableModel::traceSource, __LINE__, "ChedkBoxDelegate::editorEvent",
                    "ChedkBoxDelegate::editorEvent Select Select table row %d \n", row);
        selectionModel_->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}
