#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QItemSelectionModel;

// Draws the check-box column of a UiSystemTableModel with the setup pages' check images and toggles a cell
// on a click on its centred indicator, selecting or deselecting the row with it. Check cells never open an
// editor. GUI thread only; the selection model belongs to the view.
class ChedkBoxDelegate : public QStyledItemDelegate {
public:
    explicit ChedkBoxDelegate(QObject* parent = nullptr);

    // Keeps selectionModel when it is not null; always keeps the view's selection mode.
    void setSelectionModel(QItemSelectionModel* selectionModel, int selectionMode);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The style's check-box indicator centred in a cell.
    static QRect indicatorRect(const QRect& cell);

private:
    void toggle(QAbstractItemModel* model, const QModelIndex& index);

    QPointer<QItemSelectionModel> selectionModel_;
    int selectionMode_ = 0;
};
