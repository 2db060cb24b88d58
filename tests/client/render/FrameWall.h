#pragma once

#include <QRect>
#include <QVector>

#include <array>
#include <mutex>
#include <set>

#include "QuorSDK.h"

class D3DRender;

namespace rendertest {

// What a live-preview control's video callback received per cell (the stream's user data), drawn by a
// renderer into the cell's rectangle of its window. Frames arrive on SDK threads.
class FrameWall {
public:
    static constexpr int kMaxCells = 36;

    // The cells' rectangles in the renderer's window, cell i at index i.
    void attach(D3DRender* renderer, const QVector<QRect>& cellRects);
    void detach();

    QRect cellRect(int cell) const;
    void onVideo(KyvUserDefinedData userData, const KyvFrameData* frame);
    int frames(int cell);
    std::set<int> channels(int cell);

private:
    mutable std::mutex mutex_;
    D3DRender* renderer_ = nullptr;
    QVector<QRect> cellRects_;
    std::array<std::set<int>, kMaxCells> channels_;
    std::array<int, kMaxCells> frames_{};
};

} // namespace rendertest
