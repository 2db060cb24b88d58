#include "RecordingPreviewRenderer.h"

namespace camerasettingtest {

void RecordingPreviewRenderer::add(RendererCall call) {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.push_back(std::move(call));
    ++total;
}

void RecordingPreviewRenderer::update(const uchar* picture, int width, int height, const QRect& rect, bool selected,
                                      const QString& text, int cell) {
    RendererCall call;
    call.kind = RendererCall::Update;
    call.picture = picture;
    call.first = width;
    call.second = height;
    call.rect = rect;
    call.selected = selected;
    call.text = text;
    call.cell = cell;
    add(std::move(call));
}

void RecordingPreviewRenderer::updateErrorImage(int image, const QRect& rect, bool selected, const QString& text,
                                                int cell) {
    RendererCall call;
    call.kind = RendererCall::ErrorImage;
    call.first = image;
    call.rect = rect;
    call.selected = selected;
    call.text = text;
    call.cell = cell;
    add(std::move(call));
}

int RecordingPreviewRenderer::updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) {
    RendererCall call;
    call.kind = RendererCall::VisualRange;
    call.picture = bytes;
    call.first = count;
    call.rect = rect;
    call.cell = cell;
    add(std::move(call));
    return 1;
}

void RecordingPreviewRenderer::setVisualRangeMode(bool on) {
    RendererCall call;
    call.kind = RendererCall::VisualRangeMode;
    call.first = on ? 1 : 0;
    add(std::move(call));
}

void RecordingPreviewRenderer::setRegionDrawing(bool on) {
    RendererCall call;
    call.kind = RendererCall::RegionDrawing;
    call.first = on ? 1 : 0;
    add(std::move(call));
}

void RecordingPreviewRenderer::setRegionContent(int slot, const VideoOverlayItem& item) {
    RendererCall call;
    call.kind = RendererCall::RegionContent;
    call.first = slot;
    call.item = item;
    add(std::move(call));
}

std::vector<RendererCall> RecordingPreviewRenderer::calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<RendererCall> RecordingPreviewRenderer::regionContents() const {
    std::vector<RendererCall> found;
    for (const RendererCall& call : calls()) {
        if (call.kind == RendererCall::RegionContent) {
            found.push_back(call);
        }
    }
    return found;
}

void RecordingPreviewRenderer::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.clear();
    total = 0;
}

} // namespace camerasettingtest
