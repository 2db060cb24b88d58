/*
 * Switches a search form between its two arrangements by moving only the labels; the fields keep
 * their grid cells. The order of the label list decides the rows.
 */
#include "search/SearchConditionLayout.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

namespace SearchConditionLayout {

void relay(bool floating, QGridLayout* grid, std::initializer_list<QWidget*> labels,
           std::initializer_list<QWidget*> edits, std::initializer_list<QSpacerItem*> spacers) {
    for (QWidget* edit : edits)
        edit->setMinimumWidth(floating ? kEditMinimumWidth + 10 : kEditMinimumWidth);
    const QSizePolicy::Policy spare = floating ? QSizePolicy::Expanding : QSizePolicy::Ignored;
    for (QSpacerItem* spacer : spacers)
        spacer->changeSize(0, 20, spare, QSizePolicy::Minimum);
    const int column = floating ? 1 : 2;
    int row = floating ? 1 : 0;
    for (QWidget* label : labels) {
        grid->removeWidget(label);
        grid->addWidget(label, row, column);
        row += 2;
    }
    // A spacer resized after it joined a layout takes effect only once the layout is invalidated.
    grid->invalidate();
}

} // namespace SearchConditionLayout
