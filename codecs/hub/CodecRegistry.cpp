/*
 * Builds the list of codecs from whichever libraries load and hands out handles on their
 * instances. initialise fills the list, the find functions return pointers that the registry still
 * owns, and acquire ties a new instance to a handle that release or close takes apart. Handles
 * point at codecs without owning them, so the codecs must outlive them.
 */
#include "CodecRegistry.h"

#include "H264.h"
#include "IntelJpeg.h"
#include "Jpeg.h"
#include "Mxpeg.h"
#include "Xvid.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Pux {

namespace {

// Makes a codec that is useless without its plug-in: when that does not load there is no object,
// and initialise leaves the codec out.
template <class Codec> std::unique_ptr<PuxCodecBase> codecOver(const char* pluginFileName) {
    std::unique_ptr<DecoderPluginLibrary> decoder = DecoderPluginLibrary::load(pluginFileName);
    if (!decoder) {
        return nullptr;
    }
    return std::make_unique<Codec>(std::move(decoder));
}

// A codec with an encoder library and a decoder plug-in, when either of them is there.
template <class Codec, class EncoderCalls>
std::unique_ptr<PuxCodecBase> encoderCodecOver(const char* pluginFileName) {
    std::unique_ptr<EncoderCalls> encoder = EncoderCalls::load();
    std::unique_ptr<DecoderPluginLibrary> decoder = DecoderPluginLibrary::load(pluginFileName);
    // One missing library is accepted, so the codec may receive a null pointer for either and must
    // check before use, as H264::openInstance does.
    if (!encoder && !decoder) {
        return nullptr;
    }
    return std::make_unique<Codec>(std::move(decoder), std::move(encoder));
}

std::unique_ptr<PuxCodecBase> intelJpeg() {
    std::unique_ptr<IjlCalls> library = IjlCalls::load();
    if (!library) {
        return nullptr;
    }
    return std::make_unique<IntelJpeg>(std::move(library));
}

} // namespace

CodecRegistry& CodecRegistry::instance() {
    // Built on the first call; the language makes that first construction thread-safe.
    static CodecRegistry registry;
    return registry;
}

int CodecRegistry::initialise() {
    if (initialised_) {
        return PUX_OK;
    }
    // Registry order.
    std::unique_ptr<PuxCodecBase> candidates[] = {
        encoderCodecOver<Xvid, XvidCalls>("MDec10.so"), encoderCodecOver<H264, X264Calls>("HDec10.so"),
        intelJpeg(), codecOver<Mxpeg>("XDec10.so"), codecOver<Jpeg>("JDec20.so")};
    // Drops the null entries but keeps the order, which enumerate then follows.
    for (std::unique_ptr<PuxCodecBase>& codec : candidates) {
        if (codec) {
            codecs_.push_back(std::move(codec));
        }
    }
    // With no codec loaded this stays false, so a later call tries the libraries again.
    initialised_ = !codecs_.empty();
    return initialised_ ? PUX_OK : PUX_LIBRARY_MISSING;
}

void CodecRegistry::close() {
    {
        std::lock_guard<std::mutex> lock(handleLock_);
        for (PuxCodecHandle* handle : handles_) {
            // An instance is closed through its codec, so this loop must finish before codecs_ is
            // cleared.
            handle->codec->closeInstance(handle->instance);
            delete handle;
        }
        handles_.clear();
    }
    codecs_.clear();
    initialised_ = false;
}

int CodecRegistry::enumerate(PuxEnumCallback callback, void* callerValue) const {
    for (const std::unique_ptr<PuxCodecBase>& codec : codecs_) {
        // A callback returning 0 stops the walk, yet the result is still the full number of
        // codecs. A null callback just asks for that number.
        if (callback == nullptr || callback(codec->getName(), callerValue) == 0) {
            break;
        }
    }
    return int(codecs_.size());
}

PuxCodecBase* CodecRegistry::findByName(const std::string& name) const {
    for (const std::unique_ptr<PuxCodecBase>& codec : codecs_) {
        if (name == codec->getName()) {
            return codec.get();
        }
    }
    return nullptr;
}

PuxCodecBase* CodecRegistry::findByFourCC(uint32_t fourCC) const {
    for (const std::unique_ptr<PuxCodecBase>& codec : codecs_) {
        if (codec->getFourCC() == fourCC) {
            return codec.get();
        }
    }
    return nullptr;
}

PuxCodecHandle* CodecRegistry::acquire(PuxCodecBase* codec, uint32_t mode) {
    std::lock_guard<std::mutex> lock(handleLock_);
    CodecInstance* instance = nullptr;
    if (codec->openInstance(mode, instance) != PUX_OK) {
        return nullptr;
    }
    auto* handle = new (std::nothrow) PuxCodecHandle{codec, instance, mode};
    if (handle == nullptr) {
        // Without a handle nothing else would refer to the instance, so it is closed here.
        codec->closeInstance(instance);
        return nullptr;
    }
    handles_.push_back(handle);
    return handle;
}

int CodecRegistry::release(PuxCodecHandle* handle) {
    std::lock_guard<std::mutex> lock(handleLock_);
    // The pointer is only compared until it is found in the list, so null or an unknown handle
    // gives PUX_BAD_HANDLE without being read.
    auto listed = std::find(handles_.begin(), handles_.end(), handle);
    if (listed == handles_.end()) {
        return PUX_BAD_HANDLE;
    }
    handles_.erase(listed);
    handle->codec->closeInstance(handle->instance);
    delete handle;
    return PUX_OK;
}

} // namespace Pux
