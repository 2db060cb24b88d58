/*
 * Lets a docked panel float by handing its content to a second panel of the same class, the copy,
 * which is a window of its own. The two are linked through floatWindow_ in the docked panel and
 * dockedPanel_ in the copy; while linked, show(), hide() and setContentWidget() on the docked
 * panel act on the copy. floattingWindow() toggles: floatOut() builds the copy, and dockBack() on
 * the copy returns the content and closes it. Closing the copy directly closes the docked panel
 * too.
 */
#include "widgets/UiSplitterToolWidget.h"

#include "widgets/UiTitleWidget.h"

#include <utility>

UiSplitterToolWidget::UiSplitterToolWidget(QWidget* parent, const QString& title, int buttonFlags, int reserved,
                                           bool textLabel)
    : UiBaseWidget(parent, title, buttonFlags, textLabel, 0), floating_(isWindow()), floatName_(title),
      reserved_(reserved) {
    connect(this, &UiBaseWidget::floattingButtonClick, this, &UiSplitterToolWidget::titleButtonClick);
    connect(this, &UiBaseWidget::maximumButtonClick, this, &UiSplitterToolWidget::titleButtonClick);
    connect(this, &UiBaseWidget::minimumButtonClick, this, &UiSplitterToolWidget::titleButtonClick);
    // No parent would delete the panel, so closing it does.
    if (parent == nullptr) {
        setAttribute(Qt::WA_DeleteOnClose);
    }
}

const UiSplitterToolWidget* UiSplitterToolWidget::chainEnd() const {
    const UiSplitterToolWidget* end = this;
    while (end->floatWindow_ != nullptr) {
        end = end->floatWindow_;
    }
    return end;
}

UiSplitterToolWidget* UiSplitterToolWidget::chainEnd() {
    return const_cast<UiSplitterToolWidget*>(std::as_const(*this).chainEnd());
}

QWidget* UiSplitterToolWidget::setContentWidget(QWidget* widget) {
    if (floatWindow_ != nullptr) {
        return floatWindow_->setContentWidget(widget);
    }
    return UiBaseWidget::setContentWidget(widget);
}

void UiSplitterToolWidget::setScreenIndex(int index) {
    screenIndex_ = index;
    emit setEventLogIndex(index);
    emit setPosLogIndex(index);
    emit setAlarmLogIndex(index);
    emit setEventSearchIndex(index);
}

void UiSplitterToolWidget::setDockWindowFlags(Qt::WindowFlags flags) {
    setWindowFlags(flags);
    // The flags decide whether the panel is a window, so the state is read again.
    floating_ = isWindow();
}

// The corners are inclusive: left 0 and right 99 make a width of 100. Mode 0 can be resized and
// moved, mode 1 only moved, mode 2 neither.
void UiSplitterToolWidget::setFloatGeometry(int left, int top, int right, int bottom, int mode) {
    floatRect_ = QRect(QPoint(left, top), QPoint(right, bottom));
    floatResizable_ = mode == 0;
    floatMovable_ = mode != 2;
}

QWidget* UiSplitterToolWidget::getFloatContentWidget() const {
    return chainEnd()->getContentWidget();
}

void UiSplitterToolWidget::show() {
    UiSplitterToolWidget* end = chainEnd();
    QWidget* content = end->getContentWidget();
    if (end->getWidgetStates() != MinimumState && content != nullptr) {
        content->show();
    }
    // Calling end->show() would recurse without end, since the last panel of a chain is its own
    // chainEnd().
    end->QWidget::show();
}

void UiSplitterToolWidget::hide() {
    chainEnd()->QWidget::hide();
}

void UiSplitterToolWidget::changeFloatState(int value) {
    floating_ = value != 0;
    emit EnablefloatWindow(value);
}

// On a copy, EnablefloatWindow reaches the docked panel's changeFloatState() before dockBack()
// moves the content.
void UiSplitterToolWidget::floattingWindow() {
    floating_ = !floating_;
    emit EnablefloatWindow(floating_ ? 1 : 0);
    switchFloatState(floating_ ? 1 : 0);
}

void UiSplitterToolWidget::switchFloatState(int value) {
    if (value != 0) {
        floatOut();
        emit floatWindowSwitchEnd(this, value);
    } else {
        dockBack();
    }
}

// Which title buttons a copy gets: on another screen only the event search may close; on the first screen
// the e-map may also fill the screen.
int UiSplitterToolWidget::floatButtonFlags() const {
    // The comparison is with the title given at construction, leading space included.
    if (screenIndex_ != 0) {
        return floatName_ == QStringLiteral(" %1").arg(QStringLiteral("Event Search")) ? UiTitleWidget::CloseButton : 0;
    }
    if (floatName_ == QStringLiteral(" %1").arg(QStringLiteral("E-Map"))) {
        return UiTitleWidget::MaximumButton | UiTitleWidget::CloseButton;
    }
    return UiTitleWidget::CloseButton;
}

void UiSplitterToolWidget::floatOut() {
    QWidget* content = floatWindow_ != nullptr ? getFloatContentWidget() : getContentWidget();
    QWidget::hide();
    auto* copy = new UiSplitterToolWidget(this, getTitleWidget()->getTitle(), floatButtonFlags(), 0);
    copy->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The constructor read isWindow() before the flags made the copy a window.
    copy->floating_ = copy->isWindow();
    copy->getTitleWidget()->changeFloattingButtonState();
    copy->setUpdatesEnabled(true);
    connect(copy, &UiSplitterToolWidget::EnablefloatWindow, this, &UiSplitterToolWidget::changeFloatState);
    copy->dockedPanel_ = this;
    if (content != nullptr) {
        copy->setContentWidget(content);
        content->show();
    }
    // A default QRect has these corners, so no geometry was set. The rectangle then combines the
    // copy's position with the docked panel's size: at x 10 with width 300, right is 309. It is
    // kept for the next floating.
    if (floatRect_ == QRect(QPoint(0, 0), QPoint(-1, -1))) {
        floatRect_ = QRect(QPoint(copy->x(), copy->y()), QPoint(copy->x() + width() - 1, copy->y() + height() - 1));
    }
    copy->desktopControl().setScreenGeometry(screenIndex_, floatRect_);
    copy->desktopControl().setCentered(true);
    copy->setResizable(floatResizable_);
    copy->setMovable(floatMovable_);
    copy->show();
    floatWindow_ = copy;
}

void UiSplitterToolWidget::dockBack() {
    if (isWindow()) {
        restoreWidget();
    }
    if (dockedPanel_ == nullptr) {
        return;
    }
    UiSplitterToolWidget* docked = dockedPanel_;
    // Cleared first, or setContentWidget() would hand the content straight back to the copy.
    docked->floatWindow_ = nullptr;
    docked->floating_ = false;
    docked->setContentWidget(getFloatContentWidget());
    docked->show();
    emit docked->floatWindowSwitchEnd(docked, 0);
    // Without this, close() would take its dockedPanel_ branch and close the docked panel as well.
    dockedPanel_ = nullptr;
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

bool UiSplitterToolWidget::close() {
    // The content goes back to the docked panel first, because the copy deletes itself on closing.
    if (dockedPanel_ != nullptr) {
        UiSplitterToolWidget* docked = dockedPanel_;
        docked->floatWindow_ = nullptr;
        docked->floating_ = false;
        docked->setContentWidget(getFloatContentWidget());
        docked->close();
        setAttribute(Qt::WA_DeleteOnClose);
        emit EnablefloatWindow(0);
    }
    return UiBaseWidget::close();
}
