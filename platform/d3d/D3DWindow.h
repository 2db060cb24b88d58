#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <mutex>

#include "D3DResult.h"
#include "D3DSurface.h"

namespace platform {

// The window a device draws into: the owner's QWidget, which stands for the window handle. It lives on the
// widget's (GUI) thread and is the only object that calls the widget. A present from any thread copies the
// rectangle from the back buffer into the window's front picture and hands the rectangle over; the GUI thread
// then repaints that part, gathering what is presented within 10 ms into one repaint. A device may draw
// straight into the front picture instead (sharedFront, under lockFront): its presents then copy nothing, and
// what it draws into an area presented before shows from the next repaint of that area on. The widget paints
// its own background; what has been presented is painted from the front picture on a canvas over the
// widget's children, opaque only where something was presented (so the widget is not painted there first),
// as a window handle's presents cover the child controls drawn inside it. So what was never presented shows
// the widget's background, and a repaint waits for no more than the drawing of one area.
//
// Threads: construct and destroy on the GUI thread (destroy() from elsewhere); present(), prepareFront(),
// sharedFront(), lockFront() and screenSize() from any thread.
class D3DWindow : public QObject {
    Q_OBJECT

public:
    explicit D3DWindow(QWidget* widget);
    ~D3DWindow() override;

    bool hasWidget() const { return key_ != nullptr; }
    // The widget the window was made for, also after it is gone: a key, never called.
    const QWidget* widgetKey() const { return key_; }
    // The size of the widget's screen (the primary screen while it has none); empty without any screen.
    QSize screenSize() const;
    // The front picture covers at least this size.
    void prepareFront(QSize size);
    // The front picture, covering at least this size, for a device to use as its back buffer: what is drawn
    // into it under lockFront() shows where it is presented (and on any repaint of an area presented before),
    // and presenting it copies nothing. A later, larger prepareFront makes a new front picture.
    std::shared_ptr<D3DSurface> sharedFront(QSize size);
    // Held while drawing into the shared front picture (only drawing: no scaling or converting under it), as
    // a repaint reads it strip by strip under the same lock.
    std::unique_lock<std::mutex> lockFront() { return std::unique_lock<std::mutex>(frontMutex_); }
    // The area of the back buffer (inside both pictures) is shown at the same place of the window.
    void present(const D3DSurface& backBuffer, const D3DRect& area);
    // Deletes now on the GUI thread, later from any other.
    void destroy();
    // GUI thread: what was presented outside the region is shown no longer.
    void keepPresentedWithin(const QRegion& region);

    // The object name of the canvas, the one child of the widget the window adds.
    static constexpr const char* kCanvasName = "D3DWindowCanvas";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readScreenSize();
    void watchChild(QObject* child);
    void childGeometryChanged(const QWidget& child, QEvent* event);
    void repaintPending();
    void makeCanvas(QWidget* widget);
    void paintCanvas(const QRegion& region);
    void coverPresented(const QRegion& presented);
    void growFront(QSize size);

    const QWidget* const key_;
    QPointer<QWidget> widget_;
    // Above every child of the widget; paints only what was presented.
    QPointer<QWidget> canvas_;
    // GUI thread only
    QTimer repaintTimer_;
    std::chrono::steady_clock::time_point lastRepaint_;

    // guarded by stateMutex_
    mutable std::mutex stateMutex_;
    QSize screenSize_;
    QRegion pending_;
    QRegion presented_;
    // The pixels of front_ are guarded by frontMutex_; the pointer by both (taken in that order).
    std::mutex frontMutex_;
    std::shared_ptr<D3DSurface> front_;
};

} // namespace platform
