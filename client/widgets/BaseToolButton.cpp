/*
 * Paints the button through the style with the menu feature cleared from the option, which leaves
 * the button's menu itself untouched.
 */
#include "widgets/BaseToolButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

BaseToolButton::BaseToolButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(52, 39);
}

void BaseToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
