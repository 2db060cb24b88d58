/*
 * Runs a frameless panel whose vertical layout holds the title bar at index 0 and the content, at
 * first an empty placeholder, at index 1. Mouse tracking doubles as the drag flag: while it is on,
 * moves only hover and set edge cursors; a press in a hit region turns it off, moves then drag or
 * resize from the values stored at the press, and the release turns it on again. The minimize,
 * maximize and restore steps work from state_ and the saved geometry and size limits.
 */
#include "widgets/UiBaseWidget.h"

#include "widgets/UiTitleWidget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Width of the band along the edges that resizes the panel.
constexpr int kEdge = 4;

// Both ends count as inside, so neighbouring ranges share their border value.
bool within(int value, int from, int to) {
    return value >= from && value <= to;
}

} // namespace

UiBaseWidget::UiBaseWidget(QWidget* parent, const QString& title, int buttonFlags, bool textLabel, int screen)
    : QFrame(parent), layout_(new QVBoxLayout(this)), desktopControl_(this), placeholder_(new QWidget(this)) {
    layout_->setSpacing(0);
    titleWidget_ = new UiTitleWidget(this, title, buttonFlags, textLabel);
    layout_->addWidget(titleWidget_);
    layout_->addWidget(placeholder_);
    // Without a parent the panel is a top-level window; with one it is embedded, and the
    // isWindow() tests below then switch off dragging and resizing.
    setWindowFlags(parent != nullptr ? Qt::FramelessWindowHint : Qt::Window | Qt::FramelessWindowHint);
    layout_->setContentsMargins(0, 0, 0, 0);
    titleWidget_->changeFloattingButtonState();
    setMouseTracking(true);
    savedPos_ = pos();
    savedSize_ = size();
    savedMaximumSize_ = maximumSize();
    savedMinimumSize_ = minimumSize();
    setObjectName(QStringLiteral("baseWidget"));
    // The selector names this object, so the border does not spread to the frames inside.
    setStyleSheet(QStringLiteral("QFrame#baseWidget{border: 1px solid rgb(107,107,107);}"));
    setContentStyleSheet(QStringLiteral("font: 75 8pt;"));
    desktopControl_.moveToScreen(screen);
}

QWidget* UiBaseWidget::contentItemWidget() const {
    // Index 1 is the place below the title bar; the constructor adds the title first to keep it
    // so.
    QLayoutItem* item = layout_->itemAt(1);
    return item != nullptr ? item->widget() : nullptr;
}

QWidget* UiBaseWidget::getContentWidget() const {
    QWidget* content = contentItemWidget();
    // Callers never get the placeholder; they see null until real content is set.
    return content == placeholder_ ? nullptr : content;
}

UiTitleWidget* UiBaseWidget::getTitleWidget() const {
    QLayoutItem* item = layout_->itemAt(0);
    return item != nullptr ? qobject_cast<UiTitleWidget*>(item->widget()) : nullptr;
}

QWidget* UiBaseWidget::setContentWidget(QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    QWidget* previous = nullptr;
    if (QWidget* old = contentItemWidget()) {
        layout_->removeWidget(old);
        if (old == placeholder_) {
            old->setAttribute(Qt::WA_DeleteOnClose);
            old->close();
            delete old;
            // From now on no content can equal placeholder_, so getContentWidget() returns the
            // real widget.
            placeholder_ = nullptr;
        } else {
            old->hide();
            previous = old;
        }
    }
    widget->setWindowFlags(widget->windowFlags() & ~(Qt::Window | Qt::Dialog));
    savedContentTracking_ = widget->hasMouseTracking() ? 1 : 0;
    layout_->addWidget(widget);
    const QSize hint = widget->minimumSizeHint();
    // QRect takes inclusive corners, hence the minus one: a hint of 300 x 200 gives the corner
    // (299, 199) and a size of 300 x 200.
    desktopControl_.setScreenGeometry(desktopControl_.currentScreen(),
                                      QRect(QPoint(0, 0), QPoint(hint.width() - 1, hint.height() - 1)));
    desktopControl_.setCentered(true);
    // A minimized panel shows just its title, so new content waits hidden until restoreWidget()
    // shows it.
    if (state_ == MinimumState) {
        widget->hide();
    }
    return previous;
}

void UiBaseWidget::setTitleStyleSheet(const QString& styleSheet) {
    titleWidget_->setStyleSheet(styleSheet);
}

void UiBaseWidget::setContentStyleSheet(const QString& styleSheet) {
    if (QWidget* content = contentItemWidget()) {
        content->setStyleSheet(styleSheet);
    }
}

void UiBaseWidget::setFrameWindowFlags(Qt::WindowFlags flags) {
    setWindowFlags(flags);
    layout_->setContentsMargins(0, 0, 0, 0);
}

int UiBaseWidget::getMouseRegion(const QPoint& point) const {
    const int w = width();
    const int h = height();
    const QRect title = titleWidget_->geometry();
    const int buttons = titleWidget_->getButtonsWidth();
    const int x = point.x();
    const int y = point.y();
    // The title area is tested first but leaves out four pixels at its left and top, kept for
    // resizing, and the title buttons. With a title at x 0, 400 wide and 60 of buttons, x from 4
    // to 336 moves the panel.
    if (within(x, title.x() + kEdge, title.x() + title.width() - buttons - kEdge) &&
        within(y, title.y() + kEdge, title.y() + title.height())) {
        return 0;
    }
    const bool left = within(x, 0, kEdge);
    const bool right = within(x, w - kEdge, w);
    const bool top = within(y, 0, kEdge);
    const bool bottom = within(y, h - kEdge, h);
    const bool middleX = within(x, kEdge, w - kEdge);
    const bool middleY = within(y, kEdge, h - kEdge);
    // The order gives the region number: left 1, right 2, top 3, bottom 4, then the corners
    // top-left 5, top-right 6, bottom-left 7, bottom-right 8. Where ranges touch, the first match
    // wins: (0, 4) fits 1 and 5 and yields 1, while (0, 3) yields 5.
    const bool regions[] = {left && middleY, right && middleY, top && middleX, bottom && middleX,
                            left && top,     right && top,     left && bottom, right && bottom};
    for (int region = 1; region <= 8; ++region) {
        if (regions[region - 1]) {
            return region;
        }
    }
    return -1;
}

void UiBaseWidget::updateCursorShape(int region) {
    // Indexed by region, so it must follow the numbering in getMouseRegion().
    static const Qt::CursorShape shapes[] = {Qt::ClosedHandCursor, Qt::SizeHorCursor,   Qt::SizeHorCursor,
                                             Qt::SizeVerCursor,    Qt::SizeVerCursor,   Qt::SizeFDiagCursor,
                                             Qt::SizeBDiagCursor,  Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    if (region == 0) {
        setCursor(Qt::ClosedHandCursor);
    } else if (region >= 1 && region <= 8) {
        if (resizable_) {
            setCursor(shapes[region]);
        }
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void UiBaseWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isWindow() && movable_) {
        pressRegion_ = getMouseRegion(event->position().toPoint());
        if (pressRegion_ != -1) {
            // Marks the drag as started; without this mouseMoveEvent() would go on hovering.
            setMouseTracking(false);
            pressPos_ = pos();
            pressGlobal_ = event->globalPosition().toPoint();
            pressSize_ = size();
            updateCursorShape(pressRegion_);
        }
    }
    QFrame::mousePressEvent(event);
}

void UiBaseWidget::mouseMoveEvent(QMouseEvent* event) {
    if (hasMouseTracking()) {
        hoverAt(event->position().toPoint());
    } else if (isWindow()) {
        // Global positions are needed since the panel itself moves during the drag and would shift
        // local ones.
        const QPoint moved = event->globalPosition().toPoint() - pressGlobal_;
        dragResize(pressRegion_, moved.x(), moved.y());
    }
    QFrame::mouseMoveEvent(event);
}

void UiBaseWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!hasMouseTracking()) {
        unsetCursor();
    }
    setMouseTracking(true);
    QFrame::mouseReleaseEvent(event);
}

void UiBaseWidget::hoverAt(const QPoint& point) {
    if (!resizable_ || !isWindow() || state_ != NormalState) {
        return;
    }
    const int region = getMouseRegion(point);
    if (region >= 1 && region <= 8) {
        updateCursorShape(region);
        // The children's tracking is recorded just once; a second call would save the forced value
        // as the original.
        if (!trackingForced_) {
            forceChildTracking();
        }
    } else {
        unsetCursor();
        if (trackingForced_) {
            restoreChildTracking();
        }
    }
}

// Keeps the moves coming while the pointer is over a child near the edge.
void UiBaseWidget::forceChildTracking() {
    savedTitleTracking_ = titleWidget_->hasMouseTracking() ? 1 : 0;
    titleWidget_->setMouseTrackingAll(true);
    if (QWidget* content = contentItemWidget()) {
        savedContentTracking_ = content->hasMouseTracking() ? 1 : 0;
        content->setMouseTracking(true);
    }
    trackingForced_ = true;
}

void UiBaseWidget::restoreChildTracking() {
    if (savedTitleTracking_ != -1) {
        titleWidget_->setMouseTrackingAll(savedTitleTracking_ != 0);
    }
    QWidget* content = contentItemWidget();
    if (savedContentTracking_ != -1 && content != nullptr) {
        content->setMouseTracking(savedContentTracking_ != 0);
    }
    trackingForced_ = false;
}

void UiBaseWidget::dragResize(int region, int dx, int dy) {
    if (region == 0) {
        move(pressPos_.x() + dx, pressPos_.y() + dy);
        return;
    }
    if (region < 1 || region > 8 || !resizable_ || !isWindow() || state_ != NormalState) {
        return;
    }
    const bool leftEdge = region == 1 || region == 5 || region == 7;
    const bool rightEdge = region == 2 || region == 6 || region == 8;
    const bool topEdge = region == 3 || region == 5 || region == 6;
    const bool bottomEdge = region == 4 || region == 7 || region == 8;
    // Left and top edges grow against the pointer: a panel 400 wide at the press, dragged 30 to
    // the left by its left edge, has dx -30, so dw is 30 and the new width 430, while x falls by
    // 30 and the right edge stays put.
    const int dw = leftEdge ? -dx : (rightEdge ? dx : 0);
    const int dh = topEdge ? -dy : (bottomEdge ? dy : 0);
    const int newWidth = pressSize_.width() + dw;
    const int newHeight = pressSize_.height() + dh;
    // At a size limit the opposite edge stops instead of pushing the window.
    const bool xFixed = !leftEdge || newWidth < minimumSizeHint().width() || newWidth >= maximumSize().width();
    const bool yFixed = !topEdge || newHeight < minimumSizeHint().height() || newHeight >= maximumSize().height();
    if (xFixed && yFixed) {
        resize(newWidth, newHeight);
        return;
    }
    const int x = xFixed ? this->x() : pressPos_.x() + dx;
    const int y = yFixed ? this->y() : pressPos_.y() + dy;
    setGeometry(x, y, newWidth, newHeight);
}

void UiBaseWidget::minimumWidget() {
    QWidget* content = contentItemWidget();
    if (content == nullptr) {
        return;
    }
    content->hide();
    hide();
    // Only normal geometry is saved; the full-screen one would spoil a later restore.
    if (state_ == NormalState && isWindow()) {
        savedPos_ = pos();
        savedSize_ = size();
    }
    // Skipped when already minimized, or the fixed title height set below would be saved as the
    // panel's own limits.
    if (state_ != MinimumState) {
        if (isWindow()) {
            move(0, 0);
            resize(0, 0);
        }
        savedMaximumSize_ = maximumSize();
        savedMinimumSize_ = minimumSize();
    }
    setFixedHeight(titleWidget_->height());
    state_ = MinimumState;
    show();
    emit minimizedWidget();
}

void UiBaseWidget::restoreWidget() {
    QWidget* content = contentItemWidget();
    if (content == nullptr) {
        return;
    }
    // Leaving full screen uses no saved geometry, as showNormal() ends that mode; normalizedWidget
    // is not sent on this path.
    if (state_ == MaximumState) {
        state_ = NormalState;
        showNormal();
        return;
    }
    content->show();
    hide();
    // Lift the fixed height first, or resize() would be held to the title height.
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (isWindow()) {
        move(savedPos_);
        resize(savedSize_);
    }
    setMaximumSize(savedMaximumSize_);
    setMinimumSize(savedMinimumSize_);
    state_ = NormalState;
    show();
    emit normalizedWidget();
}

void UiBaseWidget::setMinimumStates() {
    if (state_ == MinimumState) {
        restoreWidget();
    } else {
        minimumWidget();
    }
    emit minimumButtonClick();
}

void UiBaseWidget::maximumWindow() {
    if (state_ != NormalState) {
        const bool fromMaximum = state_ == MaximumState;
        restoreWidget();
        // From the maximum the click just goes back to normal; from the minimum the panel is
        // restored and a top-level one then goes on to full screen.
        if (fromMaximum) {
            emit maximumButtonClick();
            return;
        }
    }
    if (isWindow()) {
        hide();
        state_ = MaximumState;
        showFullScreen();
        show();
    }
    emit maximumButtonClick();
}

void UiBaseWidget::floattingWindow() {
    if (state_ == MinimumState && !isWindow()) {
        restoreWidget();
    }
    desktopControl_.moveToScreen(desktopControl_.currentScreen());
    desktopControl_.setCentered(true);
    // Changing the window flags hides the widget, so show() has to follow.
    setWindowFlags(isWindow() ? Qt::FramelessWindowHint : Qt::Window | Qt::FramelessWindowHint);
    layout_->setContentsMargins(0, 0, 0, 0);
    titleWidget_->changeFloattingButtonState();
    show();
    emit floattingButtonClick();
}

// QWidget::close() is not virtual, so widgetClose is sent only when the call goes through this
// class.
bool UiBaseWidget::close() {
    emit widgetClose();
    return QWidget::close();
}
