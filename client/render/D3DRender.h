#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QRegion>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "render/SnapshotInfo.h"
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
// Beside pictures: status images in place of a picture, a digitally zoomed cell with its own texture and
// mini-map, one enlarged cell kept at full resolution, a still image for the visual-range mode, window-wide
// shapes for the camera setup preview, snapshots of a whole wall and stamped 32-bit frames for the export.
//
// Threads: pictures arrive on SDK callback threads while the GUI thread refreshes and swaps cells; every
// drawing operation takes the renderer's mutex. setFontFamily, setRegionDrawing, setVisualRangeMode,
// setKeepsWholePictures and fitTextToRect do not: their callers hold the owner's lock. Construct and destroy
// on the window's (GUI) thread.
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

    // A status image of the kind (0 disabled, 1 display, 2 video loss, 3 none, 4 no data, 5 visual range
    // failed) in place of the cell's picture.
    void updateErrorImage(int kind, const QRect& rect, bool selected, const QString& text, int cell);
    // An encoded image (from the camera) shown in the cell while the visual-range mode is on; 0 when it
    // cannot be shown.
    int updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell);
    void setVisualRangeMode(bool on);
    // Regions 0 digital zoom, 1 zoom selection, 2 search rectangle, 3 zoom mini-map.
    void setCellRegionContent(int cell, int region, const VideoOverlayItem& item);
    // The window-wide shapes 0 to 11, drawn over every cell composed while region drawing is on.
    void setRegionContent(int index, const VideoOverlayItem& item);
    void setRegionDrawing(bool on);
    // On (the default), every picture is copied whole into the cell's texture, so a cell zoomed, enlarged or
    // redrawn while no newer picture comes (a paused playback) is drawn from the source. Off where new
    // pictures keep coming (a live wall): a plain cell's picture is converted once, straight for its drawn
    // area. Turning it on takes effect with the cell's next picture.
    void setKeepsWholePictures(bool on);
    bool keepsWholePictures() const { return keepsWholePictures_; }
    // The cell whose pictures are kept at full resolution, or -1.
    void setEnlargeCell(int cell);
    // The part of the text that fits the rectangle in the overlay font.
    QString fitTextToRect(const QString& text, const QRect& rect) const;
    // Composes the cells into the back buffer without presenting them and keeps the picture as a JPEG.
    bool renderSnapshot(const SnapshotInfo& info);
    // Writes the kept snapshot to the file in the image format; a written snapshot is released.
    bool saveSnapshot(const SnapshotInfo& info);
    // The picture (with the text stamped at its top-left when asked) as 32-bit pixels, rows bottom-up, into
    // out, which holds width x height x 4 bytes. Nothing is presented.
    void renderFrameToBuffer(const uchar* picture, uchar* out, int width, int height, const QString& text,
                             bool stamp);

    bool isInitFailed() const { return initFailed_; }
    int halfCharWidth() const { return halfCharWidth_; }
    int lineHeight() const { return lineHeight_; }
    // The size of the valid picture in the cell's texture.
    QSize cellDrawSize(int cell) const;
    // GUI thread: the window shows what was presented only inside the region (the cells' areas after they
    // moved), so a picture presented at a cell's old place does not stay over what is there now.
    void keepPresentedWithin(const QRegion& region);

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
    const platform::D3DSurface& newPictureSource() const;
    int frontUpdate(int cell, const QRect& rect, int newWidth, int newHeight, bool present);
    int drawTextureOnFront(int cell, const QRect& rect, int newWidth, int newHeight,
                           std::shared_ptr<platform::D3DSurface>* picture);
    int scaleForCell(const std::shared_ptr<platform::D3DSurface>& source, const platform::D3DRect& sourceRect,
                     const QRect& rect, std::shared_ptr<platform::D3DSurface>* picture);
    void copyIntoBackBuffer(const platform::D3DSurface& picture, const platform::D3DRect& area);
    platform::D3DRect pictureRect(const QRect& rect) const;
    int copyNewPicture(int cell, int newWidth, int newHeight, std::shared_ptr<platform::D3DSurface>* source);
    bool convertsStraightIntoCell(int cell, const QRect& rect) const;
    bool convertNewPicture(int cell, const QRect& rect, int newWidth, int newHeight);
    int present(const platform::D3DRect& source, const platform::D3DRect& destination);
    void drawSelectedBorder(int left, int top, int right, int bottom);
    bool isEnlargedCell(int cell) const;
    bool isRegionVisible(int cell, int region) const;
    std::shared_ptr<platform::D3DSurface> storedPictureSource(int cell);
    platform::D3DRect zoomSourceRect(int cell, QSize drawSize) const;

    // drawing primitives, between BeginScene and EndScene
    void fillRect(int x0, int y0, int x1, int y1, const QColor& colour);
    void drawShape(int kind, int x0, int y0, int x1, int y1, const QColor& fill, int thickness, const QColor& border);
    void drawShape(int kind, const QRect& rect, const QColor& fill, int thickness, const QColor& border);
    void drawDashedBorder(int x0, int y0, int x1, int y1, int thickness, const QColor& colour);
    void drawPolyline(const QPolygonF& points, const QColor& colour);
    void fillArrow(const QPolygonF& points, const QColor& colour);
    void drawTexturedQuad(const platform::D3DTexture& texture, int x0, int y0, int x1, int y1);

    // overlays
    void drawCellRegions(int cell, const QRect& rect);
    void prepareMiniMap(int cell, const QRect& rect);
    void drawMiniMap(int cell, const QRect& rect);
    void drawSpareRegions(const QRect& rect);
    void drawShadedArea(const VideoOverlayItem& item, const QRect& rect);
    void drawFocusPoint(const VideoOverlayItem& item, const QRect& rect);
    bool drawCrossLine(const VideoOverlayItem& item, const QRect& rect);
    void drawArrow(const QVariant& polygon, const QPoint& offset, bool fillA, bool fillB, const QColor& colourA,
                   const QColor& colourB);

    // status images, visual range and focus point
    bool drawErrorTexture(int cell, int kind);
    void loadStatusImage(int kind);
    bool loadVisualRangeImage(const QByteArray& bytes, int cell);
    void loadFocusPoint();
    // An image file's picture as a new YUY2 texture of its size.
    bool loadImageTexture(const std::shared_ptr<platform::D3DTexture>& decoded,
                          std::shared_ptr<platform::D3DTexture>* texture, std::shared_ptr<platform::D3DSurface>* surface);

    // digital zoom and enlarge
    bool ensureDigitalPtzTexture(int cell, QSize size);
    void copyTextureToDPtz(int cell);
    void copyDPtzToTexture(int cell);
    void copyEnlargeToTexture(int cell);
    void copyTextureToEnlarge(int cell);
    void releaseZoomAndImageObjects();

    // the device objects, made by initD3D and released by releaseD3D, under mutex_
    std::unique_ptr<platform::Direct3D> direct3D_;
    std::unique_ptr<platform::D3DDevice> device_;
    // Where cells are composed: the device's back buffer, which is the window's front picture (drawn into
    // under its lock), or a snapshot's own picture while one is composed.
    std::shared_ptr<platform::D3DSurface> backBuffer_;
    // A cell's picture scaled for its drawn area (RGB32, at least that size), the mini-map's picture, and the
    // export's stamped frame: made before the back buffer is taken, or kept off it.
    std::shared_ptr<platform::D3DSurface> scaledCell_;
    std::shared_ptr<platform::D3DSurface> miniMapPicture_;
    std::shared_ptr<platform::D3DSurface> exportFrame_;
    std::shared_ptr<platform::D3DSurface> offscreenSurface_;
    // The caller's picture during update, read in place of an offscreen copy; none otherwise.
    std::unique_ptr<platform::D3DSurface> pictureView_;
    QVector<std::shared_ptr<platform::D3DTexture>> cellTextures_;
    QVector<std::shared_ptr<platform::D3DSurface>> cellSurfaces_;
    // A cell's last picture as converted for its drawn area (RGB32); while it is there it stands for the cell's
    // picture (the YUY2 texture is stale, and the zoom and enlarge textures are not filled from it). Anything
    // else the cell's texture, zoom or enlarge texture takes for the cell drops it.
    QVector<std::shared_ptr<platform::D3DSurface>> cellPictures_;
    std::shared_ptr<platform::D3DTexture> enlargeTexture_;
    std::shared_ptr<platform::D3DSurface> enlargeSurface_;
    std::array<std::shared_ptr<platform::D3DTexture>, 6> statusTextures_;
    std::array<std::shared_ptr<platform::D3DSurface>, 6> statusSurfaces_;
    std::shared_ptr<platform::D3DTexture> digitalPtzTexture_;
    std::shared_ptr<platform::D3DSurface> digitalPtzSurface_;
    std::shared_ptr<platform::D3DTexture> visualRangeTexture_;
    std::shared_ptr<platform::D3DSurface> visualRangeSurface_;
    std::shared_ptr<platform::D3DTexture> focusPointTexture_;
    QByteArray snapshotBuffer_;
    std::unique_ptr<platform::D3DFont> font_;
    std::unique_ptr<platform::D3DLine> line_;
    QVector<QPointF> borderPoints_;

    mutable std::mutex mutex_;
    platform::D3DWindow* const window_;

    // under mutex_
    QVector<QList<VideoOverlayItem>> cellOverlays_;
    QList<VideoOverlayItem> spareOverlays_;
    std::atomic<bool> initFailed_{false};
    const bool halfSize_;
    const bool enlargeSupport_;
    bool selected_ = false;
    // set under the owner's lock, read by drawing threads
    std::atomic<bool> regionDrawing_{false};
    std::atomic<bool> visualRangeMode_{false};
    std::atomic<bool> keepsWholePictures_{true};
    const int cellCount_;
    QSize surfaceSize_;
    // written under mutex_ by setFontFamily (also from a device rebuild), read by fitTextToRect
    std::atomic<int> halfCharWidth_{0};
    std::atomic<int> lineHeight_{0};
    QVector<QSize> cellDrawSizes_;
    QSize rendererSize_;
    std::array<QSize, 6> statusSizes_;
    int enlargedCell_ = -1;
    QSize enlargeSize_;
    int digitalPtzCell_ = -1;
    QSize digitalPtzSize_;
    QSize focusPointSize_;
    QString overlayText_;
};
