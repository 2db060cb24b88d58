/*
 * Loads a decoder plug-in that lies beside the running executable and looks up its four entry
 * points. Failures end up in error_ instead of being thrown, so callers check error() before using
 * the function pointers.
 */
#include "DecoderPluginModule.h"

#include <dlfcn.h>
#include <filesystem>

DecoderPluginModule::DecoderPluginModule(const std::string& fileName) {
    const std::filesystem::path path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / fileName;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = dlerror();
        return;
    }
    // A missing function does not stop the lookups, so error_ names all that are absent, joined by
    // commas.
    resolve(initDecoder, "InitDecoder");
    resolve(decodeFrame, "DecodeFrame");
    resolve(freeDecoder, "FreeDecoder");
    resolve(setDownscaleStatus, "SetDownscaleStatus");
}

DecoderPluginModule::~DecoderPluginModule() {
    if (handle_) {
        dlclose(handle_);
    }
}

template <typename Function> void DecoderPluginModule::resolve(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function) {
        error_ += std::string(error_.empty() ? "" : ", ") + "missing " + name;
    }
}
