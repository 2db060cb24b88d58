#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "VideoDecoderPlugin.h"

namespace Quor {

// The process-wide table of decoder plug-ins. They load by absolute path from the SDK's own folder, never
// through the library search path, so that a same-named library elsewhere cannot take their place.
class VideoDecoderPlugins {
public:
    static constexpr int kUnknown = -1;

    // Loads every plug-in not loaded yet; a missing one is logged and its FourCCs stay without decoder.
    // Always 1.
    static int loadVideoDecoders();
    static int loadVideoDecodersFrom(const std::string& folder);
    static void unloadVideoDecoders();

    // The table index of the plug-in that decodes this FourCC, or kUnknown.
    static int pluginIndexOf(uint32_t fourCC);
    // A copy of a table entry; call with codecMutex() held.
    static VideoDecoderPlugin plugin(int index);

    // Serialises creating and freeing decoder instances, and loading and unloading, across the process.
    static std::mutex& codecMutex();
};

} // namespace Quor
