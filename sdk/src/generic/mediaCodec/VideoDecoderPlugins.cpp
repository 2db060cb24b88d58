/*
 * Maps a FourCC to a decoder library and keeps the opened libraries in one process-wide table. A
 * caller turns the FourCC into an index, then copies that entry under the codec mutex. An index is
 * returned even when its library failed to load, so check the copy with isLoaded() before calling
 * its functions.
 */
#include "VideoDecoderPlugins.h"

#include <dlfcn.h>

#include "FourCC.h"
#include "LibraryFolder.h"
#include "SdkLog.h"

namespace Quor {

namespace {

// In loading order.
constexpr const char* kFileNames[] = {"HDec10.so", "MDec10.so", "JDec20.so", "XDec10.so"};
constexpr int kPluginCount = sizeof kFileNames / sizeof kFileNames[0];

// pluginIndex is a position in kFileNames and table, so reordering the file names means
// renumbering the routes.
struct FourCCRoute {
    uint32_t fourCC;
    int pluginIndex;
};

constexpr FourCCRoute kRoutes[] = {
    {makeFourCC("H264"), 0}, {makeFourCC("XVID"), 1}, {makeFourCC("IJPG"), 2},
    {makeFourCC("MJPG"), 2}, {makeFourCC("MXPG"), 3},
};

VideoDecoderPlugin table[kPluginCount];

VideoDecoderPlugin openPlugin(const std::string& path) {
    VideoDecoderPlugin plugin;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        SDK_LOG(3, nullptr, "decoder plug-in %s not loaded: %s", path.c_str(), dlerror());
        return plugin;
    }
    plugin.initDecoder = reinterpret_cast<InitDecoderFunction>(dlsym(library, "InitDecoder"));
    plugin.decodeFrame = reinterpret_cast<DecodeFrameFunction>(dlsym(library, "DecodeFrame"));
    plugin.freeDecoder = reinterpret_cast<FreeDecoderFunction>(dlsym(library, "FreeDecoder"));
    if (!plugin.initDecoder || !plugin.decodeFrame || !plugin.freeDecoder) {
        SDK_LOG(3, nullptr, "decoder plug-in %s lacks InitDecoder, DecodeFrame or FreeDecoder", path.c_str());
        dlclose(library);
        return VideoDecoderPlugin{};
    }
    plugin.decodeFrameInto = reinterpret_cast<DecodeFrameIntoFunction>(dlsym(library, "DecodeFrameInto"));
    // Set only once the three required functions are found, so isLoaded() vouches for them;
    // decodeFrameInto may still be null.
    plugin.library = library;
    SDK_LOG(1, nullptr, "decoder plug-in %s loaded", path.c_str());
    return plugin;
}

} // namespace

// The mutex is not recursive: a thread that holds it must not call a load or unload method.
std::mutex& VideoDecoderPlugins::codecMutex() {
    static std::mutex mutex;
    return mutex;
}

int VideoDecoderPlugins::loadVideoDecoders() {
    std::string folder = libraryFolder();
    if (folder.empty()) {
        SDK_LOG(3, nullptr, "the SDK's folder is unknown; no decoder plug-in loaded");
        return 1;
    }
    return loadVideoDecodersFrom(folder);
}

int VideoDecoderPlugins::loadVideoDecodersFrom(const std::string& folder) {
    std::lock_guard lock(codecMutex());
    for (int i = 0; i < kPluginCount; ++i)
        if (!table[i].isLoaded())
            table[i] = openPlugin(folder + "/" + kFileNames[i]);
    return 1;
}

// Copies handed out by plugin() keep pointers into the closed libraries, so free decoder instances
// and drop the copies first.
void VideoDecoderPlugins::unloadVideoDecoders() {
    std::lock_guard lock(codecMutex());
    for (VideoDecoderPlugin& plugin : table) {
        if (plugin.isLoaded())
            dlclose(plugin.library);
        plugin = VideoDecoderPlugin{};
    }
}

int VideoDecoderPlugins::pluginIndexOf(uint32_t fourCC) {
    for (const FourCCRoute& route : kRoutes)
        if (route.fourCC == fourCC)
            return route.pluginIndex;
    return kUnknown;
}

// kUnknown (-1) fails the range check and yields an empty entry, so pluginIndexOf's result can be
// passed straight in.
VideoDecoderPlugin VideoDecoderPlugins::plugin(int index) {
    return index >= 0 && index < kPluginCount ? table[index] : VideoDecoderPlugin{};
}

} // namespace Quor
