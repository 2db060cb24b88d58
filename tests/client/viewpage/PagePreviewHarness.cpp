/*
 * Turns a page's start requests into running streams whose frames reach one shared wall. A request
 * first attaches the renderer and the current rectangles of all 36 ports; a port number then
 * starts that port, while a negative value binds the shown range and starts every port.
 */
#include "PagePreviewHarness.h"

#include <QVector>

#include "interface/shell/DivisionModeWindowCount.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/D3DRender.h"
#include "render/IfPreviewStreamingControl.h"

namespace viewpagetest {

namespace {

constexpr int kPortCount = 36;

// Shared by the whole file, because the plain callback function has no harness to refer to.
rendertest::FrameWall pageWall;

void drawOnThePage(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    pageWall.onVideo(userData, frame);
}
void ignoredCallback(KyvHandle, KyvUserDefinedData, KyvFrameData*) {}

} // namespace

PagePreviewHarness::PagePreviewHarness(UiViewPageWidget& page)
    : page_(page), renderer_(std::make_unique<D3DRender>(&page, kPortCount, true, true)),
      control_(std::make_unique<IfPreviewStreamingControl>(drawOnThePage, ignoredCallback, ignoredCallback, false)) {
    started_ = QObject::connect(&page, &UiViewPageWidget::startPreview, &page, [this](int port) { startPreView(port); });
}

PagePreviewHarness::~PagePreviewHarness() {
    // New starts are cut off first, then the streams end, and only then do the wall and the
    // renderer go, as frames are drawn through both.
    QObject::disconnect(started_);
    control_->stopAllStreaming(true);
    control_.reset();
    pageWall.detach();
    renderer_.reset();
}

rendertest::FrameWall& PagePreviewHarness::wall() {
    return pageWall;
}

void PagePreviewHarness::startPreView(int port) {
    renderer_->resetDrawSize(port);
    QVector<QRect> videoRects;
    for (int each = 0; each < kPortCount; ++each) {
        videoRects.append(page_.getPortGeometry(each, true));
    }
    pageWall.attach(renderer_.get(), videoRects);
    if (port >= 0) {
        startPort(port);
        return;
    }
    bindShownPorts();
    for (int each = 0; each < kPortCount; ++each) {
        startPort(each);
    }
}

void PagePreviewHarness::bindShownPorts() {
    // In single mode with channel 5, the range is 5 with count 1 and cell 5 is enlarged. Four
    // windows from channel 8 bind 8 to 11 and enlarge none.
    const int first = page_.isSingleMode() ? page_.getSingleChannel() : page_.getStartChannel();
    const int count = page_.isSingleMode() ? 1 : getDivisionModeWindowCount(page_.getDivisionMode());
    control_->setBoundStreaming(first, count);
    renderer_->setEnlargeCell(count == 1 || count == 8 ? first : -1);
}

void PagePreviewHarness::startPort(int port) {
    control_->setStreaming(port, (*page_.getChannelTable())[port]);
    if (port == page_.getAudioPort()) {
        control_->startAudio(port);
    }
}

} // namespace viewpagetest
