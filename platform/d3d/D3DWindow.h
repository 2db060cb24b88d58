#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <memory>
#include <mutex>

#include "D3DResult.h"
#include "D3DSurface.h"

namespace platform {

// The window a device draws into: the owner's QWidget, which stands for the window handle. It lives on the
// widget's (GUI) thread and is the only object that calls the widget. A present from any thread hands the
// rectangle over; the GUI thread then repaints that part of the widget from the back buffer, which it reads
// under the drawing lock that the renderer holds while it draws.
//
// Threads: construct and destroy on the GUI thread (destroyLater from elsewhere); present() and
// screenSize() from any thread; setBackBuffer() under the drawing lock.
class D3DWindow : public QObject {
    Q_OBJECT

public:
    D3DWindow(QWidget* widget, std::shared_ptr<std::mutex> drawingLock);
    ~D3DWindow() override;

    bool hasWidget() const { return key_ != nullptr; }
    // The widget the window was made for, also after it is gone: a key, never called.
    const QWidget* widgetKey() const { return key_; }
    // The size of the widget's screen (the primary screen while it has none); empty without any screen.
    QSize screenSize() const;
    void setBackBuffer(std::shared_ptr<D3DSurface> backBuffer);
    void present(const D3DRect& area);
    // Deletes now on the GUI thread, later from any other.
    void destroy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readScreenSize();
    void repaintPending();
    bool paintFromBackBuffer(const QRegion& region);

    const QWidget* const key_;
    QPointer<QWidget> widget_;
    const std::shared_ptr<std::mutex> drawingLock_;

    // guarded by the drawing lock
    std::shared_ptr<D3DSurface> backBuffer_;

    // guarded by stateMutex_
    mutable std::mutex stateMutex_;
    QSize screenSize_;
    QRegion pending_;
};

} // namespace platform
