/*
 * Draws a fill image up to the slider's handle and moves the handle to the point pressed. Painting
 * and pressing use the same groove margins, so the fill ends where a press puts the handle.
 */
#include "preview_playback/UiSlider.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSteps = 1000;

} // namespace

UiSlider::UiSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTracking(false);
    setRange(0, kSteps);
}

void UiSlider::setBackgroundImage(const QString& path) {
    fill.load(path);
    update();
}

int UiSlider::fillWidth() const {
    const int range = getRange();
    if (range == 0) {
        return 0;
    }
    // Uses sliderPosition because value lags behind a drag while tracking is off. At width 508,
    // position 250 fills 250 * 500 / 1000 = 125 pixels.
    return (sliderPosition() - minimum()) * (width() - 2 * kGrooveMargin) / range;
}

void UiSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    const int filled = fillWidth();
    if (filled <= 0 || fill.isNull()) {
        return;
    }
    QPainter painter(this);
    const int top = (height() - fill.height()) / 2;
    painter.drawImage(QPoint(kGrooveMargin, top), fill, QRect(0, 0, filled, fill.height()));
}

void UiSlider::mousePressEvent(QMouseEvent* event) {
    const int travel = width() - 2 * kGrooveMargin;
    if (travel > 0) {
        const int x = qRound(event->position().x());
        // Done before the base class sees the press, so that it finds the handle under the mouse.
        // Qt bounds positions outside the range.
        setSliderPosition(minimum() + (x - kGrooveMargin) * getRange() / travel);
    }
    QSlider::mousePressEvent(event);
}
