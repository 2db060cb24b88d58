/*
 * Draws the video pictures of a window's cells with Direct3D: it builds and rebuilds the device
 * objects, turns each picture into one of the cell's drawn size, and composes it with its overlays
 * into the back buffer. update brings a new picture and refresh redraws the stored one; both take
 * the mutex, check the device and go through frontUpdate, which scales first, then draws under the
 * back buffer's lock, then presents. A new picture is either converted straight into the cell's
 * own picture or copied into a cell, zoom or enlarge texture, and storedPictureSource later picks
 * the matching one. The private steps expect the mutex to be held already.
 */
#include "render/D3DRender.h"

#include <QDebug>

#include "D3DDevice.h"
#include "D3DFont.h"
#include "D3DLine.h"
#include "D3DSurface.h"
#include "D3DTexture.h"
#include "D3DWindow.h"
#include "Direct3D.h"
#include "render/D3DRenderRegions.h"
#include "render/LanguageFontFamily.h"
#include "render/RenderTrace.h"

using platform::D3DRect;
using platform::D3DResult;
using platform::D3DSurface;
using rendertrace::code;
using rendertrace::conversionRect;
using rendertrace::exclusiveRect;
using rendertrace::sizeRect;
using rendertrace::trace;

namespace {

// The offscreen surface's size is also the largest picture update accepts. Once the fallback size
// is in use, a 2048x1536 picture is refused, because it is wider than 1920.
constexpr QSize kLargestSurface(2592, 1944);
constexpr QSize kFallbackSurface(1920, 1200);
// Applied to each side separately: a 1920x1080 display gets a 2048x1536 back buffer, a 2560x1440
// one gets 2560x1536.
constexpr QSize kSmallestBackBuffer(2048, 1536);
constexpr int kFontPixelHeight = 18;
constexpr int kFontWeight = 400;
constexpr QRgb kOverlayGreen = 0xFF00FF00;

} // namespace

// A failed initialisation does not stop the construction; it is only recorded in initFailed_. A
// negative cell count is taken as 0, and frontUpdate then draws nothing.
D3DRender::D3DRender(QWidget* window, int cellCount, bool halfSize, bool enlargeSupport)
    : borderPoints_(5),
      window_(new platform::D3DWindow(window)),
      halfSize_(halfSize),
      enlargeSupport_(enlargeSupport),
      cellCount_(qMax(cellCount, 0)),
      surfaceSize_(kLargestSurface),
      rendererSize_(0, 0),
      enlargeSize_(0, 0),
      digitalPtzSize_(0, 0),
      focusPointSize_(-1, -1) {
    statusSizes_.fill(QSize(0, 0));
    // The per-cell lists must have their full length before initD3D runs, because it starts with
    // releaseD3D, which indexes them up to cellCount_.
    cellTextures_.resize(cellCount_);
    cellSurfaces_.resize(cellCount_);
    cellPictures_.resize(cellCount_);
    cellDrawSizes_.fill(QSize(0, 0), cellCount_);
    cellOverlays_.fill(QList<VideoOverlayItem>(kCellRegions), cellCount_);
    spareOverlays_ = QList<VideoOverlayItem>(kSpareRegions);
    const std::lock_guard<std::mutex> guard(mutex_);
    initFailed_ = !initD3D();
}

D3DRender::~D3DRender() {
    {
        // The inner scope ends the lock before the window is destroyed, so only the release of the
        // device objects runs under the mutex.
        const std::lock_guard<std::mutex> guard(mutex_);
        releaseD3D();
    }
    window_->destroy();
}

// Builds everything from nothing, so it serves the first start and a rebuild alike. It stops at
// the first failure and leaves what was made so far in place; reinitialise clears that away. The
// order matters: the surfaces and textures need the device, and the texture sizes need the display
// mode.
bool D3DRender::initD3D() {
    releaseD3D();
    trace("initD3D", QStringLiteral("initD3D"));
    direct3D_ = platform::Direct3D::create();
    QSize displayMode;
    const D3DResult result = direct3D_->getAdapterDisplayMode(*window_, &displayMode);
    if (result != platform::kD3DOk) {
        trace("initD3D", code(result) + QStringLiteral(" GetAdapterDisplayMode Failed"));
        return false;
    }
    if (!createDevice(displayMode)) {
        return false;
    }
    backBuffer_ = device_->getBackBuffer();
    if (!backBuffer_) {
        trace("initD3D", QStringLiteral("GetBackBuffer Failed"));
        return false;
    }
    if (!createOffscreenSurface()) {
        return false;
    }
    // Cell textures take the display's size, or half of it on each side: 1920x1080 becomes
    // 960x540, and an odd 1366x769 becomes 683x385 because qRound rounds the half up.
    rendererSize_ = halfSize_ ? QSize(qRound(displayMode.width() / 2.0), qRound(displayMode.height() / 2.0))
                              : displayMode;
    if (!createCellTextures() || (enlargeSupport_ && !createEnlargeTexture(displayMode))) {
        return false;
    }
    // A missing font does not fail the initialisation, as frontUpdate skips the text without one.
    // A missing line object does fail it.
    setFontFamily(languageFontFamily());
    line_ = platform::D3DLine::create();
    if (!line_) {
        trace("initD3D", QStringLiteral("D3DXCreateLine Failed"));
        return false;
    }
    line_->setWidth(2.0F);
    return true;
}

bool D3DRender::createDevice(QSize displayMode) {
    // The back buffer covers any window on that screen.
    const QSize backBufferSize = displayMode.expandedTo(kSmallestBackBuffer);
    // The hardware device is tried first; the reference device, which renders in software, is
    // taken only when that fails.
    if (direct3D_->createDevice(platform::Direct3D::DeviceType::Hal, *window_, backBufferSize, &device_) ==
        platform::kD3DOk) {
        return true;
    }
    trace("initD3D", QStringLiteral("CreateDevice H&S Failed"));
    if (direct3D_->createDevice(platform::Direct3D::DeviceType::Ref, *window_, backBufferSize, &device_) ==
        platform::kD3DOk) {
        return true;
    }
    trace("initD3D", QStringLiteral("CreateDevice R&S Failed"));
    return false;
}

bool D3DRender::createOffscreenSurface() {
    // An empty size would make update refuse every picture, so it goes back to the largest one.
    if (surfaceSize_.width() == 0 || surfaceSize_.height() == 0) {
        surfaceSize_ = kLargestSurface;
    }
    if (device_->createOffscreenPlainSurface(surfaceSize_.width(), surfaceSize_.height(), &offscreenSurface_) ==
        platform::kD3DOk) {
        return true;
    }
    trace("initD3D", QStringLiteral("CreateOffscreenPlainSurface Failed1"));
    // Later re-initialisations keep the smaller size.
    surfaceSize_ = kFallbackSurface;
    if (device_->createOffscreenPlainSurface(surfaceSize_.width(), surfaceSize_.height(), &offscreenSurface_) ==
        platform::kD3DOk) {
        return true;
    }
    trace("initD3D", QStringLiteral("CreateOffscreenPlainSurface Failed2"));
    return false;
}

bool D3DRender::createCellTextures() {
    for (int cell = 0; cell < cellCount_; ++cell) {
        const D3DResult result =
            device_->createTexture(rendererSize_.width(), rendererSize_.height(), &cellTextures_[cell]);
        if (result != platform::kD3DOk) {
            trace("initD3D", QStringLiteral("D3DXCreateTexture Failed: %1 %2").arg(code(result)).arg(cell));
            return false;
        }
        // The surface is level 0 of the texture, so whatever is stretched into the surface is the
        // texture's picture. The two are kept, swapped and released as a pair.
        cellSurfaces_[cell] = cellTextures_[cell]->getSurfaceLevel(0);
        if (!cellSurfaces_[cell]) {
            trace("initD3D", QStringLiteral("GetSurfaceLevel Failed: %1 %2").arg(code(platform::kD3DErrInvalidCall)).arg(cell));
            return false;
        }
    }
    return true;
}

bool D3DRender::createEnlargeTexture(QSize displayMode) {
    if (device_->createTexture(displayMode.width(), displayMode.height(), &enlargeTexture_) != platform::kD3DOk) {
        trace("initD3D", QStringLiteral("D3DXCreateTexture Enlarge Failed."));
        return false;
    }
    enlargeSurface_ = enlargeTexture_->getSurfaceLevel(0);
    if (!enlargeSurface_) {
        trace("initD3D", QStringLiteral("GetSurfaceLevel Enlarge Failed."));
        return false;
    }
    // Set only once both objects exist; copyNewPicture uses it as the size limit for the enlarged
    // cell's pictures.
    enlargeSize_ = displayMode;
    return true;
}

// Takes no lock itself: initD3D calls it with mutex_ held, and locking a std::mutex again on the
// same thread would be an error. Without a device the font is just dropped. When no font is made,
// the character width and line height keep their last values.
void D3DRender::setFontFamily(const QString& family) {
    font_.reset();
    if (device_) {
        font_ = platform::D3DFont::create(kFontPixelHeight, kFontWeight, family);
    }
    if (!font_) {
        trace("setFontFamily", code(platform::kD3DErrInvalidCall) + QStringLiteral(" D3DXCreateFont Failed"));
        return;
    }
    halfCharWidth_ = font_->averageCharWidth() / 2;
    lineHeight_ = font_->height();
}

void D3DRender::update(const uchar* picture, int width, int height, const QRect& rect, bool selected,
                       const QString& text, int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    // Checked before anything is changed, so a refused picture leaves the selection, the text and
    // the cell's last picture as they were.
    if (picture == nullptr || width <= 0 || height <= 0 || width > surfaceSize_.width() ||
        height > surfaceSize_.height()) {
        return;
    }
    selected_ = selected;
    overlayText_ = text;
    if (!verifyDevice()) {
        trace("update", QStringLiteral("update pimage error verifyDevice"));
        return;
    }
    backendDump(picture, width, height);
    frontUpdate(cell, rect, width, height, true);
    // The view points into the caller's memory, which is only good until update returns. It is
    // dropped while the mutex is still held, so no later redraw can read it.
    pictureView_.reset();
}

void D3DRender::refresh(const QRect& rect, bool selected, const QString& text, int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    selected_ = selected;
    overlayText_ = text;
    if (!verifyDevice()) {
        trace("refresh", QStringLiteral("update error verifyDevice"));
        return;
    }
    // A new size of 0x0 tells the drawing steps that there is no new picture and that the stored
    // one is to be used.
    frontUpdate(cell, rect, 0, 0, true);
}

void D3DRender::resetDrawSize(int cell) {
    const std::lock_guard<std::mutex> guard(mutex_);
    // Any negative number resets all cells. With a 0x0 draw size a refresh of a textured cell
    // draws nothing until a new picture sets the size again.
    if (cell < 0) {
        cellDrawSizes_.fill(QSize(0, 0));
    } else if (cell < cellCount_) {
        cellDrawSizes_[cell] = QSize(0, 0);
    }
}

void D3DRender::swapCells(int cellA, int cellB) {
    const std::lock_guard<std::mutex> guard(mutex_);
    // The range is tested before the index is used, so cell numbers outside the window make the
    // swap do nothing.
    const auto hasSurface = [this](int cell) { return cell >= 0 && cell < cellCount_ && cellSurfaces_[cell]; };
    if (!device_ || !hasSurface(cellA) || !hasSurface(cellB)) {
        return;
    }
    // Only the pointers and sizes change places, no pixels are copied. The overlays stay with
    // their cell numbers.
    std::swap(cellTextures_[cellA], cellTextures_[cellB]);
    std::swap(cellSurfaces_[cellA], cellSurfaces_[cellB]);
    std::swap(cellPictures_[cellA], cellPictures_[cellB]);
    std::swap(cellDrawSizes_[cellA], cellDrawSizes_[cellB]);
}

// Called before each update or refresh. It returns true only when the device can be drawn with,
// which may mean that all objects were just rebuilt, so surfaces fetched before the call must not
// be used after it.
bool D3DRender::verifyDevice() {
    if (!device_) {
        trace("verifyDevice", QStringLiteral("d3dDevice NULL"));
        return reinitialise();
    }
    const D3DResult state = device_->testCooperativeLevel();
    switch (state) {
    // A lost device cannot be reset yet, so the picture is skipped and the next call asks again.
    case platform::kD3DErrDeviceLost:
        trace("verifyDevice", QStringLiteral("D3DERR_DEVICELOST"));
        return false;
    // The device is ready to come back, but instead of a reset everything is released and made
    // again.
    case platform::kD3DErrDeviceNotReset:
        trace("verifyDevice", QStringLiteral("D3DERR_DEVICENOTRESET"));
        return reinitialise();
    case platform::kD3DErrDriverInternalError:
        trace("verifyDevice", QStringLiteral("D3DERR_DRIVERINTERNALERROR"));
        return false;
    default:
        return state == platform::kD3DOk;
    }
}

bool D3DRender::reinitialise() {
    if (initD3D()) {
        initFailed_ = false;
        return true;
    }
    initFailed_ = true;
    // Removes what a half-finished initialisation left, so device_ is null and the next
    // verifyDevice starts again from nothing.
    releaseD3D();
    return false;
}

// Releases in the reverse of the order of dependence: surfaces before their textures, all of them
// before the device, and the Direct3D object last. Null members are harmless, so it can run on a
// partly built or empty renderer.
void D3DRender::releaseD3D() {
    trace("releaseD3D", QStringLiteral("Release D3D"));
    for (int cell = 0; cell < cellCount_; ++cell) {
        cellSurfaces_[cell].reset();
        cellTextures_[cell].reset();
        cellPictures_[cell].reset();
    }
    releaseZoomAndImageObjects();
    scaledCell_.reset();
    miniMapPicture_.reset();
    exportFrame_.reset();
    line_.reset();
    font_.reset();
    offscreenSurface_.reset();
    backBuffer_.reset();
    device_.reset();
    direct3D_.reset();
    trace("releaseD3D", QStringLiteral("End Release D3D"));
}

// The picture is not copied into the offscreen surface: the stretches read it where it is, as it lives until
// update returns; the offscreen surface still decides which pictures are accepted.
bool D3DRender::backendDump(const uchar* picture, int width, int height) {
    if (!offscreenSurface_) {
        trace("backendDump", QStringLiteral("backendDump error d3dOffscreenSurface"));
        return false;
    }
    uint8_t* bits = nullptr;
    int pitch = 0;
    const D3DResult result = offscreenSurface_->lockRect(D3DRect{0, 0, width, height}, &bits, &pitch);
    if (result != platform::kD3DOk) {
        trace("backendDump", QStringLiteral("backendDump d3dOffscreenSurface LockRect Failed: ") + code(result));
        return false;
    }
    // YUY2 takes two bytes per pixel and the rows are read without padding: a picture 1920 wide
    // has rows of 3840 bytes.
    pictureView_ = D3DSurface::view(picture, width, height, width * 2);
    return pictureView_ != nullptr;
}

const D3DSurface& D3DRender::newPictureSource() const {
    return pictureView_ ? *pictureView_ : *offscreenSurface_;
}

// Composes one cell. A new size of 0x0 means a redraw of the stored picture. The result does not
// tell whether something was drawn: refused calls return 0, and so does every call that presents.
int D3DRender::frontUpdate(int cell, const QRect& rect, int newWidth, int newHeight, bool present) {
    if (!device_ || cellCount_ == 0) {
        trace("frontUpdate", QStringLiteral("frontUpdate D3D not read"));
        return 0;
    }
    if (cell < 0 || cell >= cellCount_) {
        trace("frontUpdate", QStringLiteral("frontUpdate bufferId error: %1").arg(cell));
        return 0;
    }
    if (cellDrawSizes_[cell].width() < 0 || cellDrawSizes_[cell].height() < 0) {
        trace("frontUpdate", QStringLiteral("frontUpdate textureDrawSize error"));
        return 0;
    }
    // Once the scene has begun, each way out has to pass through endScene.
    D3DResult result = device_->beginScene();
    if (result != platform::kD3DOk) {
        trace("frontUpdate", QStringLiteral("BeginScene failed: %1 %2").arg(code(result)).arg(cell));
        return 0;
    }
    // Scaled and converted before the back buffer is taken: the window's repaints, which read it, wait for
    // the drawing into it only.
    std::shared_ptr<D3DSurface> picture;
    // A failed stretch gives -1, which counts as drawn here: no picture is copied, but the
    // overlays are still drawn and the rectangle is presented. Only 0, nothing to show, ends the
    // scene early.
    const bool drawn = drawTextureOnFront(cell, rect, newWidth, newHeight, &picture) != 0;
    if (!drawn || rect.bottom() - rect.top() + 1 <= 0) {
        result = device_->endScene();
        if (result != platform::kD3DOk) {
            trace("frontUpdate",
                  QString::fromLatin1(drawn ? "EndScene failed2: " : "EndScene failed1: ") + code(result));
        }
        return result;
    }
    prepareMiniMap(cell, rect);
    std::unique_lock<std::mutex> shown;
    // The lock belongs to the device's own back buffer. While a snapshot is composed, backBuffer_
    // is another picture that the window does not read, and no lock is taken.
    if (backBuffer_ == device_->getBackBuffer()) {
        shown = device_->lockBackBuffer();
    }
    if (picture) {
        copyIntoBackBuffer(*picture, pictureRect(rect));
    }
    drawCellRegions(cell, rect);
    if (regionDrawing_) {
        drawSpareRegions(rect);
    }
    if (selected_) {
        drawSelectedBorder(rect.left(), rect.top(), rect.right(), rect.bottom());
    }
    if (!overlayText_.isEmpty() && font_) {
        font_->drawText(*backBuffer_, overlayText_, exclusiveRect(rect), kOverlayGreen);
    }
    result = device_->endScene();
    // Given back before presenting, so that the lock is held for the drawing alone.
    if (shown.owns_lock()) {
        shown.unlock();
    }
    if (result != platform::kD3DOk) {
        trace("frontUpdate", QStringLiteral("EndScene failed3: ") + code(result));
    }
    if (present) {
        // The parameter present hides the method of the same name, hence the explicit this.
        return this->present(exclusiveRect(rect), exclusiveRect(rect));
    }
    return result;
}

// What the cell shows, as a picture of its drawn area's size that frontUpdate copies into the back buffer:
// the cell's converted picture, or the texture's picture scaled into scaledCell_. 0 when the cell has nothing
// to show; a cell without height gets no picture.
int D3DRender::drawTextureOnFront(int cell, const QRect& rect, int newWidth, int newHeight,
                                  std::shared_ptr<D3DSurface>* picture) {
    if (!device_ || !backBuffer_ || !offscreenSurface_) {
        trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront D3D not ready"));
        return 0;
    }
    const bool newPicture = newWidth != 0 && newHeight != 0;
    const bool rectHasHeight = rect.bottom() - rect.top() + 1 > 0;
    D3DResult result = platform::kD3DOk;
    if (cellSurfaces_[cell]) {
        // If the direct conversion fails, the code goes on below and the picture takes the longer
        // way through a texture.
        if (newPicture && convertsStraightIntoCell(cell, rect) && convertNewPicture(cell, rect, newWidth, newHeight)) {
            *picture = cellPictures_[cell];
            return 1;
        }
        std::shared_ptr<D3DSurface> source;
        if (newPicture) {
            result = copyNewPicture(cell, newWidth, newHeight, &source);
            // The source is null only when the zoom or enlarge surface is missing. After a failed
            // stretch it is set, and the drawing goes on with it.
            if (!source) {
                return 0;
            }
        } else {
            if (cellDrawSizes_[cell].width() <= 0 || cellDrawSizes_[cell].height() <= 0) {
                return 0;
            }
            source = storedPictureSource(cell);
            if (!source) {
                return 0;
            }
        }
        if (rectHasHeight) {
            // A converted picture already has the cell's size, so the zoom rectangle must be
            // worked out from that and not from the draw size. A 1920x1080 picture shown at
            // 640x360 has a draw size of up to 1920x1080, but its converted picture has only
            // 640x360 pixels.
            const QSize sourceSize = source == cellPictures_[cell] ? source->size() : cellDrawSizes_[cell];
            result = scaleForCell(source, zoomSourceRect(cell, sourceSize), rect, picture);
            if (result == platform::kD3DOk) {
                return 1;
            }
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront back StretchRect failed: ") + code(result));
        }
    } else {
        // A cell without a texture is drawn straight from the offscreen surface.
        if (!newPicture) {
            return 0;
        }
        if (!rectHasHeight) {
            return 1;
        }
        // The null source makes scaleForCell read the new picture itself.
        result = scaleForCell(nullptr, zoomSourceRect(cell, QSize(newWidth, newHeight)), rect, picture);
    }
    if (result < 0) {
        trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront failed: ") + code(result));
        return -1;
    }
    return 1;
}

// The source's rectangle (the new picture's without a source) at the cell's drawn size: the source itself
// when it is a picture of that size taken whole (a converted picture redrawn), else scaledCell_.
int D3DRender::scaleForCell(const std::shared_ptr<D3DSurface>& source, const D3DRect& sourceRect,
                            const QRect& rect, std::shared_ptr<D3DSurface>* picture) {
    const D3DRect area = pictureRect(rect);
    const QSize size(area.width(), area.height());
    if (size.isEmpty()) {
        return platform::kD3DErrInvalidCall;
    }
    // The format is compared too, because a YUY2 texture of the same size still has to be
    // converted to RGB32.
    if (source && source->format() == D3DSurface::Format::Rgb32 && source->size() == size &&
        sourceRect.left == 0 && sourceRect.top == 0 && sourceRect.width() == size.width() &&
        sourceRect.height() == size.height()) {
        *picture = source;
        return platform::kD3DOk;
    }
    // One picture shared by all cells, which only grows: after 640x480, a cell of 320x600 makes it
    // 640x600. Just the top-left part of the current cell's size is valid, and only until the next
    // cell is scaled.
    if (!scaledCell_ || scaledCell_->width() < size.width() || scaledCell_->height() < size.height()) {
        const QSize grown = scaledCell_ ? size.expandedTo(scaledCell_->size()) : size;
        scaledCell_ = D3DSurface::create(D3DSurface::Format::Rgb32, grown.width(), grown.height());
        if (!scaledCell_) {
            return platform::kD3DErrOutOfVideoMemory;
        }
    }
    const D3DResult result =
        device_->stretchRect(source ? *source : newPictureSource(), sourceRect, *scaledCell_, sizeRect(size));
    if (result == platform::kD3DOk) {
        *picture = scaledCell_;
    }
    return result;
}

// A picture made for the area (its top-left part of the area's size) into the back buffer: a row copy.
void D3DRender::copyIntoBackBuffer(const D3DSurface& picture, const D3DRect& area) {
    const D3DResult result =
        device_->stretchRect(picture, sizeRect(QSize(area.width(), area.height())), *backBuffer_, area);
    if (result != platform::kD3DOk) {
        trace("drawTextureOnFront",
              QStringLiteral("drawTextureOnFront back StretchRect failed: ") + code(result));
    }
}

// Only the cell's drawn area is presented; the conversion may cover the QRect's last column as well.
D3DRect D3DRender::pictureRect(const QRect& rect) const {
    // Scaling, conversion and the final copy all take their area from here; if one used another
    // rectangle, the sizes would differ and the copy would have to scale again.
    const D3DRect area = conversionRect(rect);
    return backBuffer_->contains(area) ? area : exclusiveRect(rect);
}

// A plain cell's picture is converted once, for the area it is drawn at, into the cell's own picture, and
// drawn from there: no copy of the whole picture into the texture first. Only while the whole pictures need
// not be kept: a later zoom would otherwise scale up the cell-size picture.
bool D3DRender::convertsStraightIntoCell(int cell, const QRect& rect) const {
    // A zoomed or enlarged cell needs its picture in its own larger texture, so it never takes the
    // short way.
    if (keepsWholePictures_ || isRegionVisible(cell, 0) || isEnlargedCell(cell) || rect.bottom() - rect.top() + 1 <= 0) {
        return false;
    }
    return backBuffer_->contains(pictureRect(rect));
}

bool D3DRender::convertNewPicture(int cell, const QRect& rect, int newWidth, int newHeight) {
    const D3DRect area = pictureRect(rect);
    const QSize size(area.width(), area.height());
    std::shared_ptr<D3DSurface>& picture = cellPictures_[cell];
    // The picture is reused while the cell keeps its size and made anew when the cell is resized.
    if (!picture || picture->size() != size) {
        picture = D3DSurface::create(D3DSurface::Format::Rgb32, size.width(), size.height());
    }
    if (!picture || device_->stretchRect(newPictureSource(), D3DRect{0, 0, newWidth, newHeight}, *picture,
                                         sizeRect(size)) != platform::kD3DOk) {
        // The texture takes the picture instead.
        picture.reset();
        return false;
    }
    // Records the size the picture would have had in the texture, so both ways leave the same kind
    // of value. Each side is capped separately: 2592x1944 with a 1920x1080 texture gives
    // 1920x1080.
    cellDrawSizes_[cell] = QSize(qMin(newWidth, rendererSize_.width()), qMin(newHeight, rendererSize_.height()));
    return true;
}

int D3DRender::copyNewPicture(int cell, int newWidth, int newHeight, std::shared_ptr<D3DSurface>* target) {
    // The texture is about to hold the newest picture; a converted one left here would be
    // preferred by storedPictureSource and show the older picture.
    cellPictures_[cell].reset();
    // A larger picture is scaled down into the cell's texture; the zoomed cell's texture takes it whole.
    QSize limit(newWidth, newHeight);
    // Zoom goes before enlarge, in the same order as in storedPictureSource, so a redraw looks
    // where the last picture was put.
    if (isRegionVisible(cell, 0)) {
        ensureDigitalPtzTexture(cell, limit);
        *target = digitalPtzSurface_;
        if (!*target) {
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront d3dDigitalPtzTextureSurface null"));
            return platform::kD3DErrInvalidCall;
        }
    } else if (isEnlargedCell(cell)) {
        *target = enlargeSurface_;
        limit = enlargeSize_;
        if (!*target) {
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront d3dEnlargeTextureSurface null"));
            return platform::kD3DErrInvalidCall;
        }
    } else {
        *target = cellSurfaces_[cell];
        limit = rendererSize_;
    }
    // Pictures are scaled down but never up: 704x576 in a 1920x1080 texture fills only the
    // top-left 704x576. The rest holds no part of this picture, which is why the draw size is kept
    // with the cell.
    const QSize drawSize(qMin(newWidth, limit.width()), qMin(newHeight, limit.height()));
    const D3DResult result =
        device_->stretchRect(newPictureSource(), D3DRect{0, 0, newWidth, newHeight}, **target, sizeRect(drawSize));
    if (result != platform::kD3DOk) {
        trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront off StretchRect failed: ") + code(result));
    }
    cellDrawSizes_[cell] = drawSize;
    return result;
}

// The texture a cell is redrawn from without a new picture; the cell's converted picture while no newer one
// went to the zoom or enlarge texture.
std::shared_ptr<D3DSurface> D3DRender::storedPictureSource(int cell) {
    if (isRegionVisible(cell, 0)) {
        // The zoom texture is asked for at the size of the cell's valid picture, even when the
        // converted picture is then returned in its place.
        ensureDigitalPtzTexture(cell, cellDrawSizes_[cell]);
        if (digitalPtzSurface_ && cellPictures_[cell]) {
            return cellPictures_[cell];
        }
        if (!digitalPtzSurface_) {
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront update d3dDigitalPtzTextureSurface null"));
        }
        return digitalPtzSurface_;
    }
    if (isEnlargedCell(cell)) {
        if (enlargeSurface_ && cellPictures_[cell]) {
            return cellPictures_[cell];
        }
        if (!enlargeSurface_) {
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront update d3dEnlargeTextureSurface null"));
        }
        return enlargeSurface_;
    }
    // The mode holds for the whole window: every cell that is neither zoomed nor enlarged is
    // redrawn from the one visual-range image.
    if (visualRangeMode_) {
        if (!visualRangeSurface_) {
            trace("drawTextureOnFront", QStringLiteral("drawTextureOnFront update d3dVisualRangeTextureSurface null"));
        }
        return visualRangeSurface_;
    }
    return cellPictures_[cell] ? cellPictures_[cell] : cellSurfaces_[cell];
}

bool D3DRender::isEnlargedCell(int cell) const {
    // With enlargedCell_ at -1 no valid cell number matches.
    return enlargeSupport_ && cell == enlargedCell_;
}

bool D3DRender::isRegionVisible(int cell, int region) const {
    // There is no range check here; the cell must already be known to be valid, as frontUpdate
    // makes sure before it draws.
    return cellOverlays_[cell][region].visible;
}

QSize D3DRender::cellDrawSize(int cell) const {
    const std::lock_guard<std::mutex> guard(mutex_);
    // An unknown cell gives an invalid QSize of -1 x -1, while a known cell without a picture
    // gives 0x0.
    return cell >= 0 && cell < cellCount_ ? cellDrawSizes_[cell] : QSize();
}

void D3DRender::keepPresentedWithin(const QRegion& region) {
    window_->keepPresentedWithin(region);
}

// A failure is only traced and the result is 0 either way.
int D3DRender::present(const D3DRect& source, const D3DRect& destination) {
    const D3DResult result = device_->present(source, destination);
    if (result != platform::kD3DOk) {
        trace("present", QStringLiteral("Present failed: ") + code(result));
    }
    return 0;
}

void D3DRender::drawSelectedBorder(int left, int top, int right, int bottom) {
    if (!line_) {
        return;
    }
    // Five points make a closed frame, the last repeating the first; the list got its length in
    // the constructor and is reused. QRect's bottom is the last row inside, so a cell at top 0
    // with height 480 has its lower edge drawn at 478.
    borderPoints_[0] = QPointF(left, top);
    borderPoints_[1] = QPointF(right, top);
    borderPoints_[2] = QPointF(right, bottom - 1);
    borderPoints_[3] = QPointF(left, bottom - 1);
    borderPoints_[4] = QPointF(left, top);
    line_->draw(*backBuffer_, borderPoints_, kOverlayGreen);
}
