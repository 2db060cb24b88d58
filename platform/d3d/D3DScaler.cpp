/*
 * Copies or resizes a rectangle of one picture into a rectangle of another, taking the cheapest
 * route that fits. Left edges of YUY2 rectangles are first moved to a whole pixel pair, and the
 * sizes that result decide the route: plain row copy, direct sampling into RGB32, whole-number
 * YUY2 shrink, and libswscale for what remains. The libswscale contexts are kept in a map between
 * calls and freed together, either when the map is full or with the scaler. Rectangles are not
 * checked here, so a wrong one reads or writes outside the surfaces.
 */
#include "D3DScaler.h"

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

// More size pairs than any window shows at once means the sizes keep changing: start again.
constexpr size_t kMaxContexts = 64;

// Each side advances by its own pitch and only rowBytes are written, so padding at the end of the
// target rows keeps its content. The two areas must not overlap, as memcpy requires.
void copyRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int rowBytes, int rows) {
    for (int row = 0; row < rows; ++row) {
        std::memcpy(target + static_cast<ptrdiff_t>(row) * targetPitch,
                    source + static_cast<ptrdiff_t>(row) * sourcePitch, static_cast<size_t>(rowBytes));
    }
}

// A whole-number shrink of a YUY2 picture (the same in both directions, to an even width): every step-th
// pixel of every step-th row, each output pair taking the chroma of the pair its first pixel lies in. This is
// what point sampling picks, without the scaler's unpacking into planes and packing again.
int wholeShrinkStep(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    // The zero test has to come before the modulo, which would otherwise divide by zero. An odd
    // target width is refused because the output is written in whole pairs.
    if (targetWidth <= 0 || targetHeight <= 0 || targetWidth % 2 != 0 || sourceWidth % targetWidth != 0) {
        return 0;
    }
    // For 1920 x 1080 into 960 x 540 the step is 2 and 540 * 2 matches the height, so 2 is
    // returned. Into 960 x 1080 the step is also 2, but 1080 * 2 does not match, and 0 sends the
    // caller on to the general scaler.
    const int step = sourceWidth / targetWidth;
    return step >= 2 && sourceHeight == targetHeight * step ? step : 0;
}

void shrinkYuy2(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int targetWidth,
                int targetHeight, int step) {
    for (int row = 0; row < targetHeight; ++row) {
        const uint8_t* in = source + static_cast<ptrdiff_t>(row) * step * sourcePitch;
        uint8_t* out = target + static_cast<ptrdiff_t>(row) * targetPitch;
        for (int pair = 0; pair < targetWidth / 2; ++pair) {
            // A pair is four bytes: luma, U, luma, V. With step 3, output pair 1 takes source
            // pixels 6 and 9: luma from bytes 12 and 18, and chroma from the pair starting at byte
            // 12, so bytes 13 and 15. The first pixel is always even, so halving it loses nothing.
            const ptrdiff_t first = static_cast<ptrdiff_t>(2 * pair) * step;
            const ptrdiff_t second = first + step;
            const uint8_t* chroma = in + (first / 2) * 4;
            out[0] = in[first * 2];
            out[1] = chroma[1];
            out[2] = in[second * 2];
            out[3] = chroma[3];
            out += 4;
        }
    }
}

// A cell's picture at another size: one pass of the point sampler beats the scaler's planes.
bool sampledDirectly(QSize sourceSize, QSize targetSize) {
    return sourceSize != targetSize && Yuy2PointSampler::takes(sourceSize, targetSize);
}

AVPixelFormat pixelFormat(D3DSurface::Format format) {
    // RGB32 and ARGB32 share one libswscale format, since both are 32-bit pixels with the same
    // channel order.
    return format == D3DSurface::Format::Yuy2 ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_RGB32;
}

int bytesPerPixel(D3DSurface::Format format) {
    return format == D3DSurface::Format::Yuy2 ? 2 : 4;
}

// A YUY2 row starts on a whole pixel pair.
int alignedLeft(int left, D3DSurface::Format format) {
    return format == D3DSurface::Format::Yuy2 ? left & ~1 : left;
}

// Between YUY2 and RGB32 either way, and between RGB32 pictures (a cell's converted picture redrawn).
bool canStretch(D3DSurface::Format source, D3DSurface::Format target) {
    return target != D3DSurface::Format::Argb32 &&
           (source == D3DSurface::Format::Yuy2 || target == D3DSurface::Format::Yuy2 || source == target);
}

} // namespace

D3DScaler::~D3DScaler() {
    releaseAll();
}

void D3DScaler::releaseAll() {
    // The map holds plain pointers, so each context must be freed before the entries are cleared.
    for (auto& entry : contexts_) {
        sws_freeContext(entry.second);
    }
    contexts_.clear();
}

SwsContext* D3DScaler::contextFor(const Key& key) {
    const auto found = contexts_.find(key);
    if (found != contexts_.end()) {
        return found->second;
    }
    // This frees contexts handed out earlier too, so a returned pointer is good only until the
    // next call.
    if (contexts_.size() >= kMaxContexts) {
        releaseAll();
    }
    const auto [sourceWidth, sourceHeight, targetWidth, targetHeight, sourceFormat, targetFormat] = key;
    SwsContext* context = sws_getContext(sourceWidth, sourceHeight, pixelFormat(sourceFormat), targetWidth,
                                         targetHeight, pixelFormat(targetFormat), SWS_POINT, nullptr, nullptr, nullptr);
    // A failure is not stored, so the next call with the same key tries again.
    if (context == nullptr) {
        return nullptr;
    }
    // Set once, as the context keeps it: BT.601 coefficients and limited range (0) on both sides,
    // brightness unchanged, and contrast and saturation at 1.0 in 16.16 fixed point.
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
    contexts_.emplace(key, context);
    return context;
}

D3DResult D3DScaler::stretch(const D3DSurface& source, const D3DRect& sourceRect, D3DSurface& target,
                             const D3DRect& targetRect) {
    if (!canStretch(source.format(), target.format())) {
        return kD3DErrInvalidCall;
    }
    // Only the left edge moves, so the width grows by the pixel gained: a YUY2 rectangle from 5 to
    // 10 is handled as 4 to 10, six pixels wide.
    const int sourceLeft = alignedLeft(sourceRect.left, source.format());
    const int sourceWidth = sourceRect.right - sourceLeft;
    const uint8_t* sourceBits = source.bits() + static_cast<ptrdiff_t>(sourceRect.top) * source.pitch() +
                                static_cast<ptrdiff_t>(sourceLeft) * bytesPerPixel(source.format());
    const int targetLeft = alignedLeft(targetRect.left, target.format());
    const int targetWidth = targetRect.right - targetLeft;
    uint8_t* targetBits = target.bits() + static_cast<ptrdiff_t>(targetRect.top) * target.pitch() +
                          static_cast<ptrdiff_t>(targetLeft) * bytesPerPixel(target.format());
    // Compared after the alignment, so two YUY2 rectangles of equal width can still differ here
    // when only one of them starts on an odd pixel.
    if (source.format() == target.format() && sourceWidth == targetWidth &&
        sourceRect.height() == targetRect.height()) {
        copyRows(sourceBits, source.pitch(), targetBits, target.pitch(), sourceWidth * bytesPerPixel(source.format()),
                 sourceRect.height());
        return kD3DOk;
    }
    const QSize sourceSize(sourceWidth, sourceRect.height());
    const QSize targetSize(targetWidth, targetRect.height());
    if (source.format() == D3DSurface::Format::Yuy2 && target.format() == D3DSurface::Format::Rgb32 &&
        sampledDirectly(sourceSize, targetSize)) {
        pointSampler_.sample(sourceBits, source.pitch(), sourceSize, targetBits, target.pitch(), targetSize);
        return kD3DOk;
    }
    // Equal sizes were already copied above, so what arrives here really changes size; step 0
    // falls through to libswscale.
    if (source.format() == D3DSurface::Format::Yuy2 && target.format() == D3DSurface::Format::Yuy2) {
        const int step = wholeShrinkStep(sourceWidth, sourceRect.height(), targetWidth, targetRect.height());
        if (step != 0) {
            shrinkYuy2(sourceBits, source.pitch(), targetBits, target.pitch(), targetWidth, targetRect.height(), step);
            return kD3DOk;
        }
    }
    // Left for libswscale are enlargements and uneven shrinks between YUY2 surfaces, resizes
    // between RGB32 ones, pictures turned into YUY2, and YUY2 to RGB32 where the point sampler
    // does not apply.
    SwsContext* context =
        contextFor(Key(sourceWidth, sourceRect.height(), targetWidth, targetRect.height(), source.format(),
                       target.format()));
    if (context == nullptr) {
        return kD3DErrOutOfVideoMemory;
    }
    const uint8_t* const sourcePlanes[] = {sourceBits};
    const int sourceStrides[] = {source.pitch()};
    uint8_t* const targetPlanes[] = {targetBits};
    const int targetStrides[] = {target.pitch()};
    sws_scale(context, sourcePlanes, sourceStrides, 0, sourceRect.height(), targetPlanes, targetStrides);
    return kD3DOk;
}

} // namespace platform
