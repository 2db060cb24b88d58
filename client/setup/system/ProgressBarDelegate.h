#pragma once

#include <QStyledItemDelegate>

// Draws a cell's text, a percentage in decimal, as the setup pages' progress bar; values above 100 draw a
// full bar and a text that is no number draws as 0. GUI thread only.
class ProgressBarDelegate : public QStyledItemDelegate {
public:
    explicit ProgressBarDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
