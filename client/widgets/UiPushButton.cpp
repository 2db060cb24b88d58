/*
 * Wraps a styled image button, passes its click on, and looks up its tool tip at construction and
 * again on each changeLanguageEvent().
 */
#include "widgets/UiPushButton.h"

#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/ToolTipText.h"
#include "widgets/UiBasePushButton.h"

UiPushButton::UiPushButton(const QString& text, const QString& folder, const QString& name, QWidget* parent)
    : text_(text), button_(new UiBasePushButton(parent)) {
    button_->setStyleSheet(pushButtonStyleSheet(folder, name));
    connect(button_, &QPushButton::clicked, this, &UiPushButton::clicked);
    changeLanguageEvent();
}

// If translateToolTip() returns false, the button keeps its old tool tip.
void UiPushButton::changeLanguageEvent() {
    QString toolTip;
    if (translateToolTip(text_, 128, &toolTip)) {
        button_->setToolTip(toolTip);
    }
}
