#pragma once

#include <QMetaObject>

#include <memory>

#include "FrameWall.h"

class D3DRender;
class IfPreviewStreamingControl;
class UiViewPageWidget;

namespace viewpagetest {

// Plays a shown live page as the main window does: on the page's startPreview it binds the shown ports and
// hands every port's record to a live-preview control, whose frames a renderer on the page's window draws
// into the ports' video rectangles. One at a time (the video callback is a plain function).
class PagePreviewHarness {
public:
    explicit PagePreviewHarness(UiViewPageWidget& page);
    ~PagePreviewHarness();
    PagePreviewHarness(const PagePreviewHarness&) = delete;
    PagePreviewHarness& operator=(const PagePreviewHarness&) = delete;

    rendertest::FrameWall& wall();
    // The page's startPreview: -1 for the whole page.
    void startPreView(int port);

private:
    void bindShownPorts();
    void startPort(int port);

    UiViewPageWidget& page_;
    std::unique_ptr<D3DRender> renderer_;
    std::unique_ptr<IfPreviewStreamingControl> control_;
    QMetaObject::Connection started_;
};

} // namespace viewpagetest
