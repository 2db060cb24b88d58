/*
 * Renders a temporary QProgressBar into each cell, so no widget lives in the view and the model's
 * text is the only state.
 */
#include "setup/system/ProgressBarDelegate.h"

#include <QPainter>
#include <QProgressBar>

namespace {

const char kProgressBarStyleSheet[] =
    "QProgressBar:horizontal {background-image: url(./images/OutputVideoClip/progressbar-bottom.png);"
    "border: 0px black;border-radius: 0px;padding-top: 2px;padding-bottom: 2px;padding-right: 2px;"
    "padding-left: 2px;text-align: right;text-align: center;text-background: white;}"
    "QProgressBar::chunk:horizontal {border-image: url(./images/OutputVideoClip/progressbar-up.png);}";

} // namespace

ProgressBarDelegate::ProgressBarDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ProgressBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int value = index.data(Qt::DisplayRole).toString().toInt();
    QProgressBar bar;
    bar.resize(option.rect.size());
    bar.setRange(0, 100);
    // QProgressBar ignores a value outside its range, so 120 is cut to 100 to draw a full bar.
    bar.setValue(qMin(value, 100));
    bar.setStyleSheet(QString::fromLatin1(kProgressBarStyleSheet));
    painter->save();
    // Moves the bar from the origin to its cell; the restore keeps later cells unshifted.
    painter->translate(option.rect.topLeft());
    bar.render(painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
}
