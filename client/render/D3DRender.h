#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

#include "render/VideoOverlayItem.h"

class QWidget;

namespace platform {
class D3DDevice;
class D3DFont;
class D3DLine;
class D3DSurface;
class D3DTexture;
class D3DWindow;
class Direct3D;
struct D3DRect;
} // namespace platform

// The renderer of one video window: the window is divided into cells by its owner, who passes each cell's
// number and rectangle (window coordinates) with every call. A YUY2 picture goes into one offscreen surface,
// is stretched into the cell's texture (which keeps the cell's last picture), and from there onto the back
// buffer at the cell's rectangle; the overlays are drawn on top and only that rectangle is presented.
//
// Threads: pictures arrive on SDK callback threads while the GUI thread refreshes and swaps cells; every
// drawing operation takes the renderer's mutex. setFontFamily does not: its caller holds the owner's lock.
// Construct and destroy on the window's (GUI) thread.
class D3DRender {
public:
    D3DRender(QWidget* window, int cellCount, bool halfSize, bool enlargeSupport);
    ~D3DRender();
    D3DRender(const D3DRender&) = delete;
    D3DRender& operator=(const D3DRender&) = delete;

    // The picture is read during the call only.
    void update(const uchar* picture, int width, int height, const QRect& rect, bool selected, const QString& text,
                int cell);
    void refresh(const QRect& rect, bool selected, const QString& text, int cell);
    void resetDrawSize(int cell);
    void swapCells(int cellA, int cellB);
    void setFontFamily(const QString& family);

    bool isInitFailed() const { return initFailed_; }
    int halfCharWidth() const { return halfCharWidth_; }
    int lineHeight() const { return lineHeight_; }

private:
    bool initD3D();
    bool createDevice(QSize displayMode);
    bool createOffscreenSurface();
    bool createCellTextures();
    bool createEnlargeTexture(QSize displayMode);
    bool verifyDevice();
    bool reinitialise();
    void releaseD3D();
    bool backendDump(const uchar* picture, int width, int height);
    int frontUpdate(int cell, const QRect& rect, int newWidth, int newHeight, bool present);
    int drawTextureOnFront(int cell, const QRect& rect, int newWidth, int newHeight);
    int copyNewPicture(int cell, int newWidth, int newHeight, std::shared_ptr<platform::D3DSurface>* source);
    int present(const platform::D3DRect& source, const platform::D3DRect& destination);
    void drawSelectedBorder(int left, int top, int right, int bottom);
    bool isEnlargedCell(int cell) const;

    // the device objects, made by initD3D and released by releaseD3D, under mutex_
    std::unique_ptr<platform::Direct3D> direct3D_;
    std::unique_ptr<platform::D3DDevice> device_;
    std::shared_ptr<platform::D3DSurface> backBuffer_;
    std::shared_ptr<platform::D3DSurface> offscreenSurface_;
    QVector<std::shared_ptr<platform::D3DTexture>> cellTextures_;
    QVector<std::shared_ptr<platform::D3DSurface>> cellSurfaces_;
    std::shared_ptr<platform::D3DTexture> enlargeTexture_;
    std::shared_ptr<platform::D3DSurface> enlargeSurface_;
    std::unique_ptr<platform::D3DFont> font_;
    std::unique_ptr<platform::D3DLine> line_;
    QVector<QPointF> borderPoints_;

    // Shared with the window, which reads the back buffer under it when it repaints.
    const std::shared_ptr<std::mutex> mutex_;
    platform::D3DWindow* const window_;

    // under mutex_
    QVector<QList<VideoOverlayItem>> cellOverlays_;
    QList<VideoOverlayItem> spareOverlays_;
    std::atomic<bool> initFailed_{false};
    const bool halfSize_;
    const bool enlargeSupport_;
    bool selected_ = false;
    const int cellCount_;
    QSize surfaceSize_;
    int halfCharWidth_ = 0;
    int lineHeight_ = 0;
    QVector<QSize> cellDrawSizes_;
    QSize rendererSize_;
    int enlargedCell_ = -1;
    QSize enlargeSize_;
    QString overlayText_;
};
