/*
 * Turns each renderer call into a RendererCall and appends it to one list. The overrides only
 * build the record; add() is the single place that stores it, under the mutex, so calls from
 * several threads end up in one order. Readers get copies, which stay valid while more calls
 * arrive.
 */
#include "RecordingPreviewRenderer.h"

namespace camerasettingtest {

// The total is raised under the same lock as the list but is atomic, because count() reads it
// without locking.
void RecordingPreviewRenderer::add(RendererCall call) {
    std::lock_guard<std::mutex> lock(mutex);
    recorded.push_back(std::move(call));
    ++total;
}

namespace {

RendererCall drawCall(RendererCall::Kind kind, int first, const QRect& rect, bool selected, const QString& text,
                      int cell) {
    RendererCall call;
    call.kind = kind;
    call.first = first;
    call.rect = rect;
    call.selected = selected;
    call.text = text;
    call.cell = cell;
    return call;
}

RendererCall switchCall(RendererCall::Kind kind, bool on) {
    RendererCall call;
    call.kind = kind;
    // A switch has no field of its own; its state travels in first as 1 or 0.
    call.first = on ? 1 : 0;
    return call;
}

} // namespace

void RecordingPreviewRenderer::update(const uchar* picture, int width, int height, const QRect& rect, bool selected,
                                      const QString& text, int cell) {
    RendererCall call = drawCall(RendererCall::Update, width, rect, selected, text, cell);
    // Only the address is kept, not the pixels, so a test may compare it but should not read
    // through it later.
    call.picture = picture;
    call.second = height;
    add(std::move(call));
}

void RecordingPreviewRenderer::updateErrorImage(int image, const QRect& rect, bool selected, const QString& text,
                                                int cell) {
    add(drawCall(RendererCall::ErrorImage, image, rect, selected, text, cell));
}

int RecordingPreviewRenderer::updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) {
    // The byte count goes into first and the address of the bytes into picture; second stays 0.
    RendererCall call = drawCall(RendererCall::VisualRange, count, rect, false, QString(), cell);
    call.picture = bytes;
    add(std::move(call));
    return 1;
}

void RecordingPreviewRenderer::setVisualRangeMode(bool on) {
    add(switchCall(RendererCall::VisualRangeMode, on));
}

void RecordingPreviewRenderer::setRegionDrawing(bool on) {
    add(switchCall(RendererCall::RegionDrawing, on));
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
    // calls() locks, copies and unlocks before the filtering starts. Holding the mutex here as
    // well would deadlock, since std::mutex cannot be locked twice by one thread.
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
