#include "D3DWindow.h"

#include <QChildEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <cstring>

namespace platform {

namespace {

// Repaints come at most this often: a wall of cells presenting one after another is shown in batches, not
// one wake-up of the GUI thread per cell.
constexpr auto kRepaintInterval = std::chrono::milliseconds(10);
constexpr int kPaintStripRows = 32;

} // namespace

D3DWindow::D3DWindow(QWidget* widget) : key_(widget), widget_(widget) {
    readScreenSize();
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setTimerType(Qt::PreciseTimer);
    connect(&repaintTimer_, &QTimer::timeout, this, &D3DWindow::repaintPending);
    if (widget != nullptr) {
        // The widget paints its own background; only what was presented comes from the front picture.
        widget->installEventFilter(this);
        makeCanvas(widget);
        for (QObject* child : widget->children()) {
            watchChild(child);
        }
    }
}

void D3DWindow::makeCanvas(QWidget* widget) {
    canvas_ = new QWidget(widget);
    canvas_->setObjectName(QString::fromLatin1(kCanvasName));
    canvas_->setAttribute(Qt::WA_TransparentForMouseEvents);
    canvas_->setGeometry(widget->rect());
    canvas_->installEventFilter(this);
    canvas_->show();
}

D3DWindow::~D3DWindow() {
    delete canvas_;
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

void D3DWindow::prepareFront(QSize size) {
    const std::lock_guard<std::mutex> pixels(frontMutex_);
    const std::lock_guard<std::mutex> guard(stateMutex_);
    growFront(size);
}

std::shared_ptr<D3DSurface> D3DWindow::sharedFront(QSize size) {
    const std::lock_guard<std::mutex> pixels(frontMutex_);
    const std::lock_guard<std::mutex> guard(stateMutex_);
    growFront(size);
    return front_;
}

// A device still drawing into the smaller picture has its presents copied from there.
void D3DWindow::growFront(QSize size) {
    const QSize current = front_ ? front_->size() : QSize(0, 0);
    if (current.width() >= size.width() && current.height() >= size.height()) {
        return;
    }
    const QSize grownSize = current.expandedTo(size);
    std::shared_ptr<D3DSurface> grown =
        D3DSurface::create(D3DSurface::Format::Rgb32, grownSize.width(), grownSize.height());
    if (!grown) {
        return;
    }
    for (int row = 0; row < current.height(); ++row) {
        std::memcpy(grown->bits() + static_cast<ptrdiff_t>(row) * grown->pitch(),
                    front_->bits() + static_cast<ptrdiff_t>(row) * front_->pitch(),
                    static_cast<size_t>(current.width()) * 4);
    }
    front_ = std::move(grown);
}

void D3DWindow::present(const D3DSurface& backBuffer, const D3DRect& area) {
    {
        const std::lock_guard<std::mutex> pixels(frontMutex_);
        if (!front_ || !front_->contains(area) || !backBuffer.contains(area) ||
            backBuffer.format() != D3DSurface::Format::Rgb32) {
            return;
        }
        // A device drawing into the front picture itself has nothing to copy.
        if (&backBuffer != front_.get()) {
            const size_t rowBytes = static_cast<size_t>(area.width()) * 4;
            for (int row = area.top; row < area.bottom; ++row) {
                std::memcpy(front_->bits() + static_cast<ptrdiff_t>(row) * front_->pitch() +
                                static_cast<ptrdiff_t>(area.left) * 4,
                            backBuffer.bits() + static_cast<ptrdiff_t>(row) * backBuffer.pitch() +
                                static_cast<ptrdiff_t>(area.left) * 4,
                            rowBytes);
            }
        }
    }
    bool post = false;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        post = pending_.isEmpty();
        pending_ += QRect(area.left, area.top, area.width(), area.height());
        presented_ += QRect(area.left, area.top, area.width(), area.height());
    }
    // One queued repaint carries every rectangle presented until it runs.
    if (post) {
        QMetaObject::invokeMethod(this, &D3DWindow::repaintPending, Qt::QueuedConnection);
    }
}

void D3DWindow::repaintPending() {
    const auto sinceLast = std::chrono::steady_clock::now() - lastRepaint_;
    if (sinceLast < kRepaintInterval) {
        // The rectangles wait in pending_, which also keeps further presents from posting.
        if (!repaintTimer_.isActive()) {
            repaintTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(kRepaintInterval - sinceLast));
        }
        return;
    }
    lastRepaint_ = std::chrono::steady_clock::now();
    QRegion region;
    QRegion presented;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        region.swap(pending_);
        presented = presented_;
    }
    if (canvas_) {
        coverPresented(presented);
        canvas_->update(region);
    }
}

// The canvas is opaque where something was presented, so a repaint there paints the front picture only and
// not the widget and its children below it first; elsewhere it stays transparent.
void D3DWindow::coverPresented(const QRegion& presented) {
    const bool covers = !presented.isEmpty();
    if (covers && canvas_->mask() != presented) {
        canvas_->setMask(presented);
    } else if (!covers && !canvas_->mask().isEmpty()) {
        canvas_->clearMask();
    }
    if (canvas_->testAttribute(Qt::WA_OpaquePaintEvent) != covers) {
        canvas_->setAttribute(Qt::WA_OpaquePaintEvent, covers);
    }
}

void D3DWindow::watchChild(QObject* child) {
    if (!canvas_ || child == canvas_ || !child->isWidgetType()) {
        return;
    }
    child->installEventFilter(this);
    // A child added later would lie over the canvas.
    QMetaObject::invokeMethod(canvas_, &QWidget::raise, Qt::QueuedConnection);
}

// A child control that moves, grows, shows or hides draws itself anew over what was presented there, and
// the place it left shows the window's own background: neither keeps the pictures of the old layout.
void D3DWindow::keepPresentedWithin(const QRegion& region) {
    QRegion dropped;
    QRegion presented;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        dropped = presented_ - region;
        presented_ &= region;
        presented = presented_;
    }
    if (canvas_ && !dropped.isEmpty()) {
        // The canvas no longer covers what was dropped: the widget and its children paint it.
        coverPresented(presented);
        widget_->update(dropped);
    }
}

void D3DWindow::childGeometryChanged(const QWidget& child, QEvent* event) {
    QRegion changed(child.geometry());
    if (event->type() == QEvent::Move) {
        changed += QRect(static_cast<QMoveEvent*>(event)->oldPos(), child.size());
    } else if (event->type() == QEvent::Resize) {
        changed += QRect(child.pos(), static_cast<QResizeEvent*>(event)->oldSize());
    }
    QRegion presented;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        presented_ -= changed;
        presented = presented_;
    }
    if (canvas_) {
        coverPresented(presented);
        widget_->update(changed);
    }
}

bool D3DWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_) {
        // The canvas is no child control: its showing, hiding and resizing keep what was presented.
        if (event->type() == QEvent::Paint) {
            paintCanvas(static_cast<QPaintEvent*>(event)->region());
            return true;
        }
        return false;
    }
    if (watched != widget_) {
        const QEvent::Type type = event->type();
        if (watched->isWidgetType() && watched->parent() == widget_ &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide)) {
            childGeometryChanged(*static_cast<QWidget*>(watched), event);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Resize:
        if (canvas_) {
            canvas_->setGeometry(widget_->rect());
        }
        return false;
    case QEvent::ChildAdded:
        watchChild(static_cast<QChildEvent*>(event)->child());
        return false;
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
        readScreenSize();
        return false;
    default:
        return false;
    }
}

void D3DWindow::paintCanvas(const QRegion& region) {
    QRegion shown;
    {
        const std::lock_guard<std::mutex> guard(stateMutex_);
        shown = region.intersected(presented_);
    }
    if (shown.isEmpty()) {
        return;
    }
    QPainter painter(canvas_);
    for (const QRect& rect : shown) {
        for (int top = rect.top(); top <= rect.bottom(); top += kPaintStripRows) {
            const QRect strip(rect.left(), top, rect.width(), qMin(kPaintStripRows, rect.bottom() + 1 - top));
            // Strip by strip, so the drawing threads wait for one strip at most.
            const std::lock_guard<std::mutex> pixels(frontMutex_);
            if (front_) {
                painter.drawImage(strip.topLeft(), front_->image(), strip);
            }
        }
    }
}

} // namespace platform
