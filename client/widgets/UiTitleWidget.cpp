#include "widgets/UiTitleWidget.h"

#include "widgets/UiBaseWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidgetTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>

UiTitleWidget::UiTitleWidget(UiBaseWidget* panel, const QString& title, int buttonFlags, bool textLabel)
    : QWidget(panel), panel_(panel), layout_(new QHBoxLayout(this)), buttonFlags_(buttonFlags) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
    if (textLabel) {
        label_ = new UiTitleWidgetTextLabel(this, title);
    } else {
        label_ = new QLabel(title, this);
    }
    label_->setFixedHeight(barHeight_);
    layout_->addWidget(label_);
    if (buttonFlags & FloattingButton) {
        floattingButton_ = addButton(QStringLiteral("floatting"));
        connect(floattingButton_, &QPushButton::clicked, panel, &UiBaseWidget::floattingWindow);
    }
    if (buttonFlags & MinimumButton) {
        minimumButton_ = addButton(QStringLiteral("minimum"));
        connect(minimumButton_, &QPushButton::clicked, panel, &UiBaseWidget::setMinimumStates);
        connect(minimumButton_, &QPushButton::clicked, this, &UiTitleWidget::minimumButtonClicked);
    }
    if (buttonFlags & MaximumButton) {
        maximumButton_ = addButton(QStringLiteral("maximum"));
        connect(maximumButton_, &QPushButton::clicked, panel, &UiBaseWidget::maximumWindow);
        connect(maximumButton_, &QPushButton::clicked, this, &UiTitleWidget::maximumButtonClicked);
    }
    if (buttonFlags & CloseButton) {
        closeButton_ = addButton(QStringLiteral("x"));
        connect(closeButton_, &QPushButton::clicked, panel, &UiBaseWidget::close);
    }
    setStyleSheet(QStringLiteral("font:bold 14px;background-image: url(./images/BaseWidget/background.png);"));
    setFixedHeight(barHeight_);
}

UiTitleBarButton* UiTitleWidget::addButton(const QString& imageName) {
    auto* button = new UiTitleBarButton(this);
    setButtonImage(button, imageName);
    if (buttonWidth_ > 0) {
        button->setFixedWidth(buttonWidth_);
    }
    if (barHeight_ > 0) {
        button->setFixedHeight(barHeight_);
    }
    layout_->addWidget(button);
    return button;
}

void UiTitleWidget::setButtonImage(UiTitleBarButton* button, const QString& imageName) {
    const QString folder = QStringLiteral("./images/BaseWidget/Title/");
    button->setStyleSheet(QStringLiteral("QPushButton{border-image: url(%1%2-up.png);}"
                                         "QPushButton:hover{border-image: url(%1%2-on.png);}"
                                         "QPushButton:pressed{border-image: url(%1%2-dw.png);}")
                              .arg(folder, imageName));
}

void UiTitleWidget::setTitle(const QString& title) {
    if (auto* outlined = qobject_cast<UiTitleWidgetTextLabel*>(label_)) {
        outlined->setText(title);
    } else if (label_ != nullptr) {
        label_->setText(title);
    }
}

QString UiTitleWidget::getTitle() const {
    if (const auto* outlined = qobject_cast<const UiTitleWidgetTextLabel*>(label_)) {
        return outlined->text();
    }
    return label_ != nullptr ? label_->text() : QString();
}

bool UiTitleWidget::setTitleBarHeight(int height) {
    if (height < 0) {
        return false;
    }
    buttonWidth_ = height;
    barHeight_ = height;
    if (height == 0) {
        return true;
    }
    for (int index = 0; index < layout_->count(); ++index) {
        QWidget* item = layout_->itemAt(index)->widget();
        if (item == nullptr) {
            continue;
        }
        if (index > 0) {
            item->setFixedWidth(height);
        }
        item->setFixedHeight(height);
    }
    setFixedHeight(height);
    return true;
}

void UiTitleWidget::setItemHidden(int index, bool hidden) {
    QLayoutItem* item = index >= 0 ? layout_->itemAt(index) : nullptr;
    if (item != nullptr && item->widget() != nullptr) {
        item->widget()->setHidden(hidden);
    }
}

bool UiTitleWidget::addWidget(QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    layout_->addWidget(widget);
    return true;
}

bool UiTitleWidget::insertWidget(int index, QWidget* widget) {
    if (index < -1 || widget == nullptr) {
        return false;
    }
    layout_->insertWidget(index + 1, widget);
    return true;
}

bool UiTitleWidget::removeItem(int index) {
    if (index < 0 || layout_->itemAt(index) == nullptr) {
        return false;
    }
    QLayoutItem* item = layout_->takeAt(index);
    QWidget* widget = item->widget();
    delete item;
    if (widget == nullptr) {
        return false;
    }
    forgetWidget(widget);
    widget->close();
    delete widget;
    return true;
}

// The pointers of this bar never outlive the widgets they name.
void UiTitleWidget::forgetWidget(const QWidget* widget) {
    for (UiTitleBarButton** button : {&closeButton_, &minimumButton_, &floattingButton_, &maximumButton_}) {
        if (*button == widget) {
            *button = nullptr;
        }
    }
    if (label_ == widget) {
        label_ = nullptr;
    }
}

bool UiTitleWidget::removeButton(int index) {
    return removeItem(index + 1);
}

bool UiTitleWidget::removeAllButtons() {
    while (layout_->count() > 1) {
        if (!removeItem(1)) {
            return false;
        }
    }
    return true;
}

int UiTitleWidget::getButtonsWidth() const {
    int width = 0;
    for (int index = 1; index < layout_->count(); ++index) {
        const QLayoutItem* item = layout_->itemAt(index);
        width += item->widget() != nullptr ? item->widget()->width() : item->geometry().width();
    }
    return width;
}

void UiTitleWidget::setMouseTrackingAll(bool enable) {
    setMouseTracking(enable);
    for (int index = 0; index < layout_->count(); ++index) {
        if (QWidget* item = layout_->itemAt(index)->widget()) {
            item->setMouseTracking(enable);
        }
    }
}

void UiTitleWidget::setMinimumState(bool minimised) {
    if (minimumButton_ == nullptr) {
        return;
    }
    minimised_ = minimised;
    updateMinimumButtonIcon();
}

void UiTitleWidget::minimumButtonClicked() {
    minimised_ = !minimised_;
    updateMinimumButtonIcon();
}

void UiTitleWidget::updateMinimumButtonIcon() {
    if (minimumButton_ != nullptr) {
        setButtonImage(minimumButton_, minimised_ ? QStringLiteral("fixeddefaultsize") : QStringLiteral("minimum"));
    }
}

void UiTitleWidget::maximumButtonClicked() {
    if (maximumButton_ != nullptr) {
        setButtonImage(maximumButton_, panel_->isFullScreen() ? QStringLiteral("defaultsize") : QStringLiteral("maximum"));
    }
}

void UiTitleWidget::changeFloattingButtonState() {
    const bool window = panel_->windowFlags().testFlag(Qt::Window);
    if (minimumButton_ != nullptr) {
        minimumButton_->setHidden(window);
    }
    if (maximumButton_ != nullptr) {
        maximumButton_->setHidden(!window);
    }
    if (floattingButton_ != nullptr) {
        setButtonImage(floattingButton_, window ? QStringLiteral("fixedleft") : QStringLiteral("floattingout"));
    }
}
