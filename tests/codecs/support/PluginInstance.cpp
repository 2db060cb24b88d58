/*
 * Loads the decoder module at run time, looks up its exports and drives one decoder through them.
 * A failed load or a missing export leaves a reason in loadError_ and decoder_ null, which
 * loaded() reports as false. The decode calls use the export pointers unchecked, so loaded() has
 * to be tested first.
 */
#include "PluginInstance.h"

#include <dlfcn.h>

namespace QuorTest {

PluginInstance::PluginInstance() {
    library_ = dlopen(JDEC20_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        loadError_ = dlerror();
        return;
    }
    auto init = reinterpret_cast<InitDecoderFunction>(dlsym(library_, "InitDecoder"));
    decodeFrame_ = reinterpret_cast<DecodeFrameFunction>(dlsym(library_, "DecodeFrame"));
    freeDecoder_ = reinterpret_cast<FreeDecoderFunction>(dlsym(library_, "FreeDecoder"));
    decodeFrameInto_ = reinterpret_cast<DecodeFrameIntoFunction>(dlsym(library_, "DecodeFrameInto"));
    if (!init || !decodeFrame_ || !freeDecoder_ || !decodeFrameInto_) {
        loadError_ = "missing export";
        return;
    }
    decoder_ = init(nullptr);
}

// The decoder goes before the library, because freeDecoder_ points into code that dlclose may
// unmap.
PluginInstance::~PluginInstance() {
    if (decoder_) {
        freeDecoder_(decoder_);
    }
    if (library_) {
        dlclose(library_);
    }
}

uint8_t* PluginInstance::decode(const Bytes& jpeg, DecoderFrameInfo& info) {
    int32_t length = static_cast<int32_t>(jpeg.size());
    uint8_t* picture = decodeFrame_(decoder_, jpeg.data(), &length, &info);
    return picture;
}

int PluginInstance::decodeInto(const Bytes& jpeg, DecoderFrameInfo& info, uint8_t* output, uint32_t capacity,
                               int32_t stride) {
    int32_t length = static_cast<int32_t>(jpeg.size());
    return decodeFrameInto_(decoder_, jpeg.data(), &length, &info, output, capacity, stride);
}

Bytes PluginInstance::decodeCopy(const Bytes& jpeg, uint8_t flags, DecoderFrameInfo& info) {
    info = DecoderFrameInfo{};
    info.fullDecode = 1;
    info.flags = flags;
    const uint8_t* picture = decode(jpeg, info);
    if (!picture) {
        return {};
    }
    // Rows are taken as contiguous at two bytes per pixel: 96x64 copies 96 * 64 * 2 = 12288 bytes.
    // The cast comes first so the product is formed in size_t.
    return Bytes(picture, picture + static_cast<size_t>(info.width) * info.height * 2);
}

} // namespace QuorTest
