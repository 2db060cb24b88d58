#include "widgets/UiTitleBarButton.h"

UiTitleBarButton::UiTitleBarButton(QWidget* parent) : QPushButton(parent) {
    setStyleSheet(QStringLiteral("border-style:flat;"));
    setFocusPolicy(Qt::NoFocus);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(true);
}
