#pragma once

#include <QRect>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

#include "setup/camera/CameraPreviewRenderer.h"

namespace camerasettingtest {

// One call on the renderer, with what the tests look at.
struct RendererCall {
    enum Kind { Update, ErrorImage, VisualRange, VisualRangeMode, RegionDrawing, RegionContent };
    Kind kind = Update;
    // update: the picture's address; otherwise null
    const void* picture = nullptr;
    // update: width and height; error image: the image; region content: the slot; the switches: 1 or 0
    int first = 0;
    int second = 0;
    QRect rect;
    bool selected = false;
    QString text;
    int cell = 0;
    VideoOverlayItem item;
};

// Stands in for the renderer of the setup area and keeps every call, from any thread.
class RecordingPreviewRenderer : public CameraPreviewRenderer {
public:
    void update(const uchar* picture, int width, int height, const QRect& rect, bool selected, const QString& text,
                int cell) override;
    void updateErrorImage(int image, const QRect& rect, bool selected, const QString& text, int cell) override;
    int updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) override;
    void setVisualRangeMode(bool on) override;
    void setRegionDrawing(bool on) override;
    void setRegionContent(int slot, const VideoOverlayItem& item) override;

    std::vector<RendererCall> calls() const;
    // The region-content calls, in order.
    std::vector<RendererCall> regionContents() const;
    // Calls since the last clear.
    size_t count() const { return total; }
    void clear();

private:
    void add(RendererCall call);

    mutable std::mutex mutex;
    std::vector<RendererCall> recorded;
    std::atomic<size_t> total{0};
};

} // namespace camerasettingtest
