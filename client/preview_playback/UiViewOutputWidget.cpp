/*
 * Handles the mouse, the port drag and the life of the zoom and search overlay for one video area.
 * A left press is remembered, and a later move beyond the drag distance turns it into a drag that
 * carries the port index. enableDigitalPtz creates the overlay on first need and disableDigitalPtz
 * takes it down again; in between, zoom and search calls go to it and its signals leave with the
 * index added. Without an overlay the queries return false and leave their outputs alone.
 */
#include "preview_playback/UiViewOutputWidget.h"

#include "interface/preview_playback/ViewPortDrop.h"
#include "preview_playback/UiDigitalPtz.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>

UiViewOutputWidget::UiViewOutputWidget(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setUpdatesEnabled(false);
    setMouseTracking(true);
}

void UiViewOutputWidget::setDragEnabled(bool enabled) {
    dragEnabled_ = enabled;
    if (!enabled) {
        pressed_ = false;
    }
}

// The base call leaves the event ignored, so the press travels on to the port widget, which
// reports it to the page.
void UiViewOutputWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_) {
        pressPos_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void UiViewOutputWidget::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking also delivers moves with no button down, so pressed_ decides. The limit is
    // strict: with a drag distance of 10, a move of 6 across and 4 down adds up to 10 and starts
    // nothing.
    const bool beyondDragDistance =
        (event->position().toPoint() - pressPos_).manhattanLength() > QApplication::startDragDistance();
    if (!pressed_ || !beyondDragDistance) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag: exec() in startPortDrag blocks, and the release that ends the drag
    // does not come back to mouseReleaseEvent.
    pressed_ = false;
    if (dragEnabled_) {
        startPortDrag();
    }
    event->accept();
}

void UiViewOutputWidget::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void UiViewOutputWidget::startPortDrag() {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ViewPortDrop::kMimeType), ViewPortDrop::viewChannelData(index_));
    // QDrag takes over the MIME data, and Qt deletes the drag object itself once it is done.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void UiViewOutputWidget::resizeEvent(QResizeEvent* event) {
    // The overlay is in no layout, so it has to follow the size by hand.
    if (overlay_ != nullptr) {
        overlay_->resize(event->size());
    }
    QWidget::resizeEvent(event);
}

void UiViewOutputWidget::enableDigitalPtz(bool searchMode) {
    if (overlay_ == nullptr) {
        // Children of a widget without updates never paint: the overlay's mini-map has to.
        setUpdatesEnabled(true);
        overlay_ = new UiDigitalPtz(this);
        overlay_->setGeometry(0, 0, width(), height());
        overlay_->show();
        connect(overlay_, &UiDigitalPtz::updateDPTZ, this, &UiViewOutputWidget::onUpdateDPTZ);
        connect(overlay_, &UiDigitalPtz::showZoomRect, this, &UiViewOutputWidget::onShowZoomRect);
        connect(overlay_, &UiDigitalPtz::showSearchRect, this, &UiViewOutputWidget::onShowSearchRect);
    }
    if (!overlay_->isSearchMode()) {
        overlay_->setSearchMode(searchMode);
    }
}

// Ending one use keeps the overlay while the other is on: a search that ends over a zoomed picture
// only drops search mode, and a zoom that ends during a search goes back to ratio 1 and origin 0.
// Otherwise the overlay is deleted.
void UiViewOutputWidget::disableDigitalPtz(bool searchMode) {
    if (overlay_ == nullptr) {
        return;
    }
    if (searchMode && overlay_->isZoomed()) {
        overlay_->setSearchMode(false);
        emit showSearchRect(index_);
        emit updateDPTZ(index_);
    } else if (!searchMode && overlay_->isSearchMode()) {
        QPointF fullRatio(1.0, 1.0);
        QPointF topLeft(0.0, 0.0);
        overlay_->onModifyZoomRatio(fullRatio);
        overlay_->onModifyImageOriginCoordinate(topLeft);
        emit updateDPTZ(index_);
    } else {
        deleteOverlay();
    }
}

void UiViewOutputWidget::deleteOverlay() {
    delete overlay_;
    // Cleared before the signals, so that a receiver asking for zoom or search state gets false
    // and not a deleted overlay.
    overlay_ = nullptr;
    setUpdatesEnabled(false);
    emit showSearchRect(index_);
    emit updateDPTZ(index_);
}

bool UiViewOutputWidget::setZoomState(QPointF origin, QPointF ratio) {
    return overlay_ != nullptr && overlay_->setZoomState(origin, ratio);
}

bool UiViewOutputWidget::getZoomState(QPointF* origin, QPointF* ratio) const {
    return overlay_ != nullptr && overlay_->getZoomState(origin, ratio);
}

bool UiViewOutputWidget::getZoomRect(QPointF* topLeft, QPointF* bottomRight) const {
    return overlay_ != nullptr && overlay_->getZoomRect(topLeft, bottomRight);
}

bool UiViewOutputWidget::setSearchRect(QPointF first, QPointF second) {
    if (overlay_ == nullptr) {
        return false;
    }
    overlay_->setSearchRect(first, second);
    return true;
}

bool UiViewOutputWidget::getSearchRect(QPointF* first, QPointF* second) const {
    return overlay_ != nullptr && overlay_->getSearchRect(first, second);
}

bool UiViewOutputWidget::getCurrentSearchRect(QPointF* topLeft, QPointF* bottomRight) const {
    return overlay_ != nullptr && overlay_->getCurrentSearchRect(topLeft, bottomRight);
}

bool UiViewOutputWidget::isMiniMapVisible() const {
    return overlay_ != nullptr && overlay_->isMiniMapVisible();
}

bool UiViewOutputWidget::isSearchRectMode() const {
    return overlay_ != nullptr && overlay_->isSearchMode();
}

void UiViewOutputWidget::onUpdateDPTZ() {
    emit updateDPTZ(index_);
}

void UiViewOutputWidget::onShowZoomRect() {
    emit showZoomRect(index_);
}

void UiViewOutputWidget::onShowSearchRect() {
    emit showSearchRect(index_);
}
