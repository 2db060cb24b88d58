/*
 * Mouse and wheel gestures become a zoom state, an origin and a ratio as fractions of the picture,
 * or a search rectangle as fractions of the widget. A press picks the drag that fits the mode,
 * moves update it, and the release finishes it and clears the drag flags. Zoom changes made here
 * end in publishOrigin, which clamps the origin against the ratio, so the ratio has to be set
 * first. The mini-map holds its own copy of both values, and signals in each direction keep the
 * copies equal.
 */
#include "preview_playback/UiDigitalPtz.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "preview_playback/DigitalZoomStep.h"
#include "preview_playback/UiDigitalPtzSub.h"

namespace {

constexpr int kMiniMapDivisor = 4;

QPointF timesPerAxis(const QPointF& a, const QPointF& b) {
    return {a.x() * b.x(), a.y() * b.y()};
}

// The corners of the rectangle between two points, smaller coordinates first, each divided by the scale.
std::pair<QPointF, QPointF> orderedCorners(const QPoint& a, const QPoint& b, const QSizeF& scale) {
    // With a 400 x 200 scale, (300, 50) and (100, 150) give (0.25, 0.25) and (0.75, 0.75). A scale
    // of 1 x 1 keeps pixels.
    return {QPointF(std::min(a.x(), b.x()) / scale.width(), std::min(a.y(), b.y()) / scale.height()),
            QPointF(std::max(a.x(), b.x()) / scale.width(), std::max(a.y(), b.y()) / scale.height())};
}

// Either output may be null, so a caller can ask for one point alone.
void writePair(const QPointF& first, const QPointF& second, QPointF* firstOut, QPointF* secondOut) {
    if (firstOut != nullptr)
        *firstOut = first;
    if (secondOut != nullptr)
        *secondOut = second;
}

} // namespace

UiDigitalPtz::UiDigitalPtz(QWidget* parent) : QWidget(parent) {
    subWidget = new UiDigitalPtzSub(this, imageOrigin, zoomRatio);
    subWidget->hide();
    // The pairs cannot echo endlessly: the receiving slots on both sides store the value and do
    // not emit the signal they were called by.
    connect(this, &UiDigitalPtz::modifyImageOriginCoordinate, subWidget,
            &UiDigitalPtzSub::onModifyImageOriginCoordinate);
    connect(this, &UiDigitalPtz::modifyZoomRatio, subWidget, &UiDigitalPtzSub::onModifyZoomRatio);
    connect(subWidget, &UiDigitalPtzSub::modifyImageOriginCoordinate, this,
            &UiDigitalPtz::onModifyImageOriginCoordinate);
    connect(subWidget, &UiDigitalPtzSub::modifyZoomRatio, this, &UiDigitalPtz::onModifyZoomRatio);
    updateCursor();
}

// A refused ratio changes nothing. On success a drag in progress is dropped, so its release cannot
// replace the state set here.
bool UiDigitalPtz::setZoomState(QPointF origin, QPointF ratio) {
    if (!DigitalZoomStep::isZoomRatio(ratio))
        return false;
    enterZoom(origin, ratio);
    clearDrags();
    updateCursor();
    emit updateDPTZ();
    return true;
}

// The outputs are filled even when the result is false; the result only tells whether the overlay
// is zoomed.
bool UiDigitalPtz::getZoomState(QPointF* origin, QPointF* ratio) const {
    writePair(imageOrigin, zoomRatio, origin, ratio);
    return zoomed;
}

// The rubber band in overlay pixels, available only while it is being dragged.
bool UiDigitalPtz::getZoomRect(QPointF* topLeft, QPointF* bottomRight) const {
    if (!zoomDragging)
        return false;
    const auto [smaller, larger] = orderedCorners(zoomPress, zoomCurrent, QSizeF(1.0, 1.0));
    writePair(smaller, larger, topLeft, bottomRight);
    return true;
}

// Turning the mode on starts with the whole overlay as the rectangle. The zoom state stays as it
// was, so the mini-map is only hidden and comes back when the mode ends.
void UiDigitalPtz::setSearchMode(bool on) {
    searchDragging = false;
    searchMode = on;
    if (on) {
        searchFirst = QPointF(0.0, 0.0);
        searchSecond = QPointF(1.0, 1.0);
    }
    subWidget->setVisible(!on && zoomed);
    updateCursor();
    update();
    emit showSearchRect();
}

// Also enters search mode if it was off. The corners are stored in the order given, unlike those
// of a finished drag, which are sorted.
void UiDigitalPtz::setSearchRect(QPointF first, QPointF second) {
    searchFirst = first;
    searchSecond = second;
    if (!searchMode) {
        searchMode = true;
        subWidget->hide();
        updateCursor();
        update();
    }
    emit showSearchRect();
}

bool UiDigitalPtz::getSearchRect(QPointF* first, QPointF* second) const {
    if (!searchMode)
        return false;
    writePair(searchFirst, searchSecond, first, second);
    return true;
}

// During a drag this is the rectangle under the pointer, otherwise the last stored one.
bool UiDigitalPtz::getCurrentSearchRect(QPointF* topLeft, QPointF* bottomRight) const {
    if (!searchMode)
        return false;
    if (!searchDragging) {
        writePair(searchFirst, searchSecond, topLeft, bottomRight);
        return true;
    }
    const auto [smaller, larger] = orderedCorners(searchPress, searchCurrent, size());
    writePair(smaller, larger, topLeft, bottomRight);
    return true;
}

bool UiDigitalPtz::getSearchRectInImage(QPointF* first, QPointF* second) const {
    if (!searchMode)
        return false;
    // An overlay fraction covers only the visible part, so it is scaled by the ratio and shifted
    // by the origin: with ratio 0.5 and origin 0.25, 0.2 becomes 0.35 and 0.6 becomes 0.55.
    writePair(timesPerAxis(searchFirst, zoomRatio) + imageOrigin, timesPerAxis(searchSecond, zoomRatio) + imageOrigin,
                 first, second);
    return true;
}

bool UiDigitalPtz::isMiniMapVisible() const {
    // isHidden tells the mini-map's own state; isVisible would also be false while the overlay or
    // a parent is hidden.
    return !subWidget->isHidden();
}

// Comes from the mini-map, which has already clamped the origin against the same ratio.
void UiDigitalPtz::onModifyImageOriginCoordinate(QPointF& origin) {
    imageOrigin = origin;
    update();
    emit updateDPTZ();
}

void UiDigitalPtz::onModifyZoomRatio(QPointF& ratio) {
    zoomRatio = ratio;
    // A ratio of 1 on both axes shows the whole picture, so wheeling out on the mini-map ends the
    // zoomed state here.
    if (ratio.x() >= 1.0 && ratio.y() >= 1.0) {
        zoomed = false;
        subWidget->hide();
        updateCursor();
    }
    emit updateDPTZ();
}

void UiDigitalPtz::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    if (searchMode) {
        searchPress = position;
        searchCurrent = position;
        searchDragging = true;
    } else if (zoomed) {
        // While zoomed, zoomCurrent is the last pan position, not a corner of a rubber band.
        zoomCurrent = position;
        if (!(isMiniMapVisible() && subWidget->geometry().contains(position))) {
            panning = true;
            updateCursor();
        }
    } else {
        zoomPress = position;
        zoomCurrent = position;
        zoomDragging = true;
    }
}

void UiDigitalPtz::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (panning)
        pan(position);
    else if (zoomDragging)
        dragZoomRect(position);
    else if (searchDragging)
        dragSearchRect(position);
}

// The drag is finished before the flags are cleared, because they select what to finish. The
// cursor and updateDPTZ come last, so a listener that calls getZoomRect then no longer gets a
// band.
void UiDigitalPtz::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    if (!doubleClickSeen && zoomDragging)
        finishZoomDrag(position);
    else if (!doubleClickSeen && searchDragging)
        finishSearchDrag(position);
    clearDrags();
    updateCursor();
    emit updateDPTZ();
}

// The base class would handle a double click as another press and start a drag; this override only
// marks it, and the next left release clears the mark.
void UiDigitalPtz::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        doubleClickSeen = true;
}

void UiDigitalPtz::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (searchMode || delta == 0)
        return;
    // zoomOut returning true is taken as the end of zooming, while each step in enters or keeps
    // the zoomed state.
    if (delta > 0) {
        DigitalZoomStep::zoomIn(imageOrigin, zoomRatio);
        zoomed = true;
        subWidget->show();
    } else if (DigitalZoomStep::zoomOut(imageOrigin, zoomRatio)) {
        zoomed = false;
        subWidget->hide();
    }
    emit modifyZoomRatio(zoomRatio);
    publishOrigin();
    updateCursor();
    emit updateDPTZ();
}

void UiDigitalPtz::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width();
    const int h = event->size().height();
    // Taking the position from the truncated size keeps the map flush with the corner: a width of
    // 802 gives a map 200 wide at x 602.
    subWidget->setGeometry(w - w / kMiniMapDivisor, h - h / kMiniMapDivisor, w / kMiniMapDivisor, h / kMiniMapDivisor);
}

void UiDigitalPtz::pan(const QPoint& position) {
    // Leaving the overlay ends the pan; coming back with the button still held does not resume it.
    if (!rect().contains(position)) {
        panning = false;
        updateCursor();
        return;
    }
    // Old minus new position, so the picture follows the hand: on an 800 pixel wide overlay at
    // ratio 0.5, dragging 80 pixels right lowers the origin by 0.05.
    const QPoint moved = zoomCurrent - position;
    imageOrigin += QPointF(moved.x() * zoomRatio.x() / width(), moved.y() * zoomRatio.y() / height());
    zoomCurrent = position;
    publishOrigin();
    emit updateDPTZ();
}

void UiDigitalPtz::dragZoomRect(const QPoint& position) {
    zoomCurrent = zoomCorner(position);
    update();
    emit showZoomRect();
}

void UiDigitalPtz::dragSearchRect(const QPoint& position) {
    searchCurrent = clampedToWidget(position);
    update();
    emit showSearchRect();
}

void UiDigitalPtz::finishZoomDrag(const QPoint& position) {
    // The zoom is the rubber band the operator saw, which keeps the screen's aspect, not the raw pointer.
    const QPoint corner = zoomCorner(position);
    const QPointF ratio(static_cast<float>(std::abs(zoomPress.x() - corner.x())) / static_cast<float>(width()),
                        static_cast<float>(std::abs(zoomPress.y() - corner.y())) / static_cast<float>(height()));
    // A band that isZoomRatio refuses leaves the zoom as it was; the repaint follows the abandoned
    // drag.
    if (!DigitalZoomStep::isZoomRatio(ratio)) {
        update();
        return;
    }
    const QPointF origin(static_cast<double>(std::min(zoomPress.x(), corner.x())) / width(),
                         static_cast<double>(std::min(zoomPress.y(), corner.y())) / height());
    enterZoom(origin, ratio);
}

void UiDigitalPtz::finishSearchDrag(const QPoint& position) {
    searchCurrent = clampedToWidget(position);
    std::tie(searchFirst, searchSecond) = orderedCorners(searchPress, searchCurrent, size());
}

// The pointer sets the band's width, and its y only chooses up or down; the height follows from
// the screen's aspect. On a 1920 x 1080 screen, 400 pixels across give 225 down. The clamp comes
// last to keep the corner inside the overlay.
QPoint UiDigitalPtz::zoomCorner(const QPoint& position) const {
    const int x = std::clamp(position.x(), 0, width());
    QSize screenSize = size();
    if (const QScreen* shown = screen(); shown != nullptr)
        screenSize = shown->geometry().size();
    const int dy = std::abs(x - zoomPress.x()) * screenSize.height() / std::max(screenSize.width(), 1);
    const int y = position.y() > zoomPress.y() ? zoomPress.y() + dy : zoomPress.y() - dy;
    return {x, std::clamp(y, 0, height())};
}

// The upper limit is the full width and height, not one less, so that a drag to the edge reaches
// exactly 1.0 in overlay units.
QPoint UiDigitalPtz::clampedToWidget(const QPoint& position) const {
    return {std::clamp(position.x(), 0, width()), std::clamp(position.y(), 0, height())};
}

// The caller must have checked the ratio. It is stored before publishOrigin runs, since the clamp
// depends on it.
void UiDigitalPtz::enterZoom(const QPointF& origin, const QPointF& ratio) {
    imageOrigin = origin;
    zoomRatio = ratio;
    zoomed = true;
    subWidget->setVisible(!searchMode);
    emit modifyZoomRatio(zoomRatio);
    publishOrigin();
}

void UiDigitalPtz::publishOrigin() {
    imageOrigin = DigitalZoomStep::clampedOrigin(imageOrigin, zoomRatio);
    emit modifyImageOriginCoordinate(imageOrigin);
    update();
}

void UiDigitalPtz::clearDrags() {
    zoomDragging = false;
    searchDragging = false;
    panning = false;
    doubleClickSeen = false;
}

// Reads panning, zoomed and searchMode, so call it after changing one of them.
void UiDigitalPtz::updateCursor() {
    if (panning)
        setCursor(Qt::ClosedHandCursor);
    else if (zoomed && !searchMode)
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(Qt::CrossCursor);
}
