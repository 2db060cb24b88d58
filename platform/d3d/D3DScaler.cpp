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

void copyRows(const uint8_t* source, int sourcePitch, uint8_t* target, int targetPitch, int rowBytes, int rows) {
    for (int row = 0; row < rows; ++row) {
        std::memcpy(target + static_cast<ptrdiff_t>(row) * targetPitch,
                    source + static_cast<ptrdiff_t>(row) * sourcePitch, static_cast<size_t>(rowBytes));
    }
}

} // namespace

D3DScaler::~D3DScaler() {
    releaseAll();
}

void D3DScaler::releaseAll() {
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
    if (contexts_.size() >= kMaxContexts) {
        releaseAll();
    }
    const auto [sourceWidth, sourceHeight, targetWidth, targetHeight, format] = key;
    const AVPixelFormat targetFormat = format == D3DSurface::Format::Rgb32 ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_YUYV422;
    SwsContext* context = sws_getContext(sourceWidth, sourceHeight, AV_PIX_FMT_YUYV422, targetWidth, targetHeight,
                                         targetFormat, SWS_POINT, nullptr, nullptr, nullptr);
    if (context == nullptr) {
        return nullptr;
    }
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(context, bt601, 0, bt601, 0, 0, 1 << 16, 1 << 16);
    contexts_.emplace(key, context);
    return context;
}

D3DResult D3DScaler::stretch(const D3DSurface& source, const D3DRect& sourceRect, D3DSurface& target,
                             const D3DRect& targetRect) {
    if (source.format() != D3DSurface::Format::Yuy2) {
        return kD3DErrInvalidCall;
    }
    // A YUY2 row starts on a whole pixel pair.
    const int sourceLeft = sourceRect.left & ~1;
    const int sourceWidth = sourceRect.right - sourceLeft;
    const uint8_t* sourceBits = source.bits() + static_cast<ptrdiff_t>(sourceRect.top) * source.pitch() + sourceLeft * 2;
    const int bytesPerPixel = target.format() == D3DSurface::Format::Yuy2 ? 2 : 4;
    const int targetLeft = target.format() == D3DSurface::Format::Yuy2 ? targetRect.left & ~1 : targetRect.left;
    const int targetWidth = targetRect.right - targetLeft;
    uint8_t* targetBits = target.bits() + static_cast<ptrdiff_t>(targetRect.top) * target.pitch() +
                          static_cast<ptrdiff_t>(targetLeft) * bytesPerPixel;
    if (target.format() == D3DSurface::Format::Yuy2 && sourceWidth == targetWidth &&
        sourceRect.height() == targetRect.height()) {
        copyRows(sourceBits, source.pitch(), targetBits, target.pitch(), sourceWidth * 2, sourceRect.height());
        return kD3DOk;
    }
    SwsContext* context =
        contextFor(Key(sourceWidth, sourceRect.height(), targetWidth, targetRect.height(), target.format()));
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
