/*
 * Builds the shared frame of a table cell around one control. The layout is created on the cell,
 * which thereby owns it and becomes the control's parent; the returned pointer is for further
 * adjustment, not for deletion.
 */
#include "setup/SetupCellFrame.h"

#include <QHBoxLayout>
#include <QWidget>

QHBoxLayout* frameCentredCellControl(QWidget* cell, QWidget* control, int margin) {
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setAutoFillBackground(true);
    control->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QHBoxLayout(cell);
    layout->setSpacing(0);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(control, 0, Qt::AlignCenter);
    cell->setFocusProxy(control);
    return layout;
}
