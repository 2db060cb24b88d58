/*
 * Loads libx264 at run time and fills a table of function pointers, which the encoder calls
 * instead of linked names. The first call of get does the loading, and later calls return the same
 * table.
 */
#include "X264Library.h"

#include <dlfcn.h>

#include <memory>

#define ZDN_TEXT(name) #name
// The second macro lets the argument expand before it is quoted; ZDN_TEXT alone would give the
// text X264_BUILD instead of its number.
#define ZDN_NAME_OF(name) ZDN_TEXT(name)

namespace zdnhe50 {

namespace {

template <typename Function> bool resolve(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

std::unique_ptr<X264Library> load() {
    // RTLD_LOCAL keeps the module's symbols out of the lookup for other libraries, where names
    // such as x264_encoder_close would collide.
    void* module = dlopen("libx264.so." ZDN_NAME_OF(X264_BUILD), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    auto library = std::make_unique<X264Library>();
    // x264_encoder_open is a macro naming the build's own entry point.
    const bool complete = resolve(module, "x264_picture_init", library->pictureInit) &&
                          resolve(module, "x264_param_default_preset", library->paramDefaultPreset) &&
                          resolve(module, ZDN_NAME_OF(x264_encoder_open), library->encoderOpen) &&
                          resolve(module, "x264_encoder_reconfig", library->encoderReconfig) &&
                          resolve(module, "x264_encoder_parameters", library->encoderParameters) &&
                          resolve(module, "x264_encoder_headers", library->encoderHeaders) &&
                          resolve(module, "x264_encoder_encode", library->encoderEncode) &&
                          resolve(module, "x264_encoder_close", library->encoderClose);
    if (!complete) {
        dlclose(module);
        return nullptr;
    }
    return library;
}

} // namespace

const X264Library* X264Library::get() {
    // A static local is initialised once even with several threads calling. A failed load is kept
    // as well, so null is final for the process.
    static const std::unique_ptr<X264Library> library = load();
    return library.get();
}

} // namespace zdnhe50
