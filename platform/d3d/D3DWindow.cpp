#include "D3DWindow.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace platform {

D3DWindow::D3DWindow(QWidget* widget, std::shared_ptr<std::mutex> drawingLock)
    : key_(widget), widget_(widget), drawingLock_(std::move(drawingLock)) {
    readScreenSize();
    if (widget != nullptr) {
        // The back buffer covers every pixel we present; nothing else should paint below it.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->installEventFilter(this);
    }
}

D3DWindow::~D3DWindow() {
    if (widget_) {
        widget_->removeEventFilter(this);
    }
}

void D3DWindow::destroy() {
    if (QThread::currentThread() == thread()) {
        delete this;
    } else {
        deleteLater();
    }
}

void D3DWindow::readScreenSize() {
    QScreen* screen = widget_ ? widget_->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const std::lock_guard<std::mutex> guard(stateMutex_);
    screenSize_ = screen != nullptr ? screen->size() : QSize();
}

QSize D3DWindow::screenSize() const {
    const std::lock_guard<std::mutex> guard(stateMutex_);
    return screenSize_;
}

void D3DWindow::setBackBuffer(std::shared_ptr<D3DSurface> backBuffer) {
    backBuffer_ = std::move(backBuffer);
}

void D3DWindow::present(const D3DRect& area) {
    bool post = false;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        post = pending_.isEmpty();
        pending_ += QRect(area.left, area.top, area.width(), area.height());
    }
    // One queued repaint carries every rectangle presented until it runs.
    if (post) {
        QMetaObject::invokeMethod(this, &D3DWindow::repaintPending, Qt::QueuedConnection);
    }
}

void D3DWindow::repaintPending() {
    QRegion region;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        region.swap(pending_);
    }
    if (widget_) {
        widget_->update(region);
    }
}

bool D3DWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        return paintFromBackBuffer(static_cast<QPaintEvent*>(event)->region());
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        readScreenSize();
        return false;
    default:
        return false;
    }
}

bool D3DWindow::paintFromBackBuffer(const QRegion& region) {
    const std::lock_guard<std::mutex> guard(*drawingLock_);
    if (!backBuffer_) {
        return false;
    }
    QPainter painter(widget_);
    const QImage& image = backBuffer_->image();
    for (const QRect& rect : region) {
        painter.drawImage(rect.topLeft(), image, rect);
    }
    return true;
}

} // namespace platform
