/*
 * Draws either the normal button or the alternate picture, depending on the flag that switchIcon()
 * stores without asking for a repaint.
 */
#include "widgets/UiBasePushButton.h"

#include <QPainter>

UiBasePushButton::UiBasePushButton(QWidget* parent) : QPushButton(parent) {
    setFixedSize(61, 39);
    setFocusPolicy(Qt::NoFocus);
    // Unless the button is made checkable, clicked passes false, which clears the flag.
    connect(this, &QPushButton::clicked, this, &UiBasePushButton::switchIcon);
}

void UiBasePushButton::loadPixmap(const QString& path) {
    alternate_.load(path);
}

void UiBasePushButton::switchIcon(bool on) {
    showAlternate_ = on;
}

void UiBasePushButton::paintEvent(QPaintEvent* event) {
    if (!showAlternate_) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, alternate_);
}
