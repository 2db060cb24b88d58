/*
 * Counts the frames and notes the channels that reach each cell, and hands whole pictures to the
 * attached renderer. The callback's user data is the cell number itself, cast to a pointer. One
 * mutex guards the renderer pointer, the rectangles and the counts.
 */
#include "FrameWall.h"

#include "render/D3DRender.h"

namespace rendertest {

void FrameWall::attach(D3DRender* renderer, const QVector<QRect>& cellRects) {
    std::lock_guard lock(mutex_);
    renderer_ = renderer;
    cellRects_ = cellRects;
}

// onVideo draws while holding the mutex, so once this returns no frame is still being drawn and
// the renderer may be destroyed. Frames are still counted afterwards.
void FrameWall::detach() {
    std::lock_guard lock(mutex_);
    renderer_ = nullptr;
}

QRect FrameWall::cellRect(int cell) const {
    std::lock_guard lock(mutex_);
    return cell >= 0 && cell < cellRects_.size() ? cellRects_[cell] : QRect();
}

void FrameWall::onVideo(KyvUserDefinedData userData, const KyvFrameData* frame) {
    const auto cell = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    if (frame == nullptr || frame->data == nullptr || cell < 0 || cell >= kMaxCells) {
        return;
    }
    std::lock_guard lock(mutex_);
    channels_[cell].insert(frame->channel);
    ++frames_[cell];
    // Only whole YUY2 pictures are drawn, into cells that have a rectangle.
    if (renderer_ != nullptr && cell < cellRects_.size() &&
        frame->dataSize >= static_cast<uint32_t>(frame->width * frame->height * 2)) {
        renderer_->update(static_cast<const uchar*>(frame->data), frame->width, frame->height, cellRects_[cell], false,
                          QString(), cell);
    }
}

int FrameWall::frames(int cell) {
    std::lock_guard lock(mutex_);
    return frames_[cell];
}

std::set<int> FrameWall::channels(int cell) {
    std::lock_guard lock(mutex_);
    return channels_[cell];
}

} // namespace rendertest
