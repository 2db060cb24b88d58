#include "widgets/UiToolButton.h"

#include "widgets/BaseToolButton.h"
#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/ToolTipText.h"
#include "widgets/UiToolBar.h"

#include <QAction>

namespace {

constexpr int kDefaultWidth = 52;
constexpr int kDefaultHeight = 39;
constexpr int kToolTipBuffer = 128;

} // namespace

UiToolButton::UiToolButton(const QString& text, const QString& folder, const QString& name,
                           UiToolBar* toolBar)
    : text_(text), button_(new BaseToolButton(toolBar)), action_(new QAction(button_)) {
    setObjectName(name);
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button_->setStyleSheet(toolButtonStyleSheet(folder, name));
    setTranslatedToolTip(action_, text_, kToolTipBuffer);
    button_->addAction(action_);
    button_->setDefaultAction(action_);
    setFixedSize(kDefaultWidth, kDefaultHeight);
    connect(button_, &QToolButton::clicked, this, &UiToolButton::buttonclicked);
    connect(toolBar, &UiToolBar::sendChangeLanguage, this, &UiToolButton::changeLanguageEvent);
}

UiToolButton::~UiToolButton() {
    delete action_;
    delete button_;
}

void UiToolButton::setMenu(QMenu* menu) {
    button_->setMenu(menu);
}

void UiToolButton::setFixedSize(int width, int height) {
    button_->setFixedSize(width > 0 ? width : kDefaultWidth, height > 0 ? height : kDefaultHeight);
}

void UiToolButton::changeLanguageEvent() {
    setTranslatedToolTip(action_, text_, kToolTipBuffer);
}

void UiToolButton::buttonclicked() {
    emit clicked();
}
