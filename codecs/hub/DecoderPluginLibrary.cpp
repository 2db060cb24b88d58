/*
 * Opens a decoder plug-in and looks up its exports, giving an object only when the three required
 * functions are there.
 */
#include "DecoderPluginLibrary.h"

namespace Pux {

std::unique_ptr<DecoderPluginLibrary> DecoderPluginLibrary::load(const std::string& fileName) {
    auto plugin = std::make_unique<DecoderPluginLibrary>();
    plugin->library_ = HubFolderLibrary::open(fileName);
    if (!plugin->library_) {
        return nullptr;
    }
    const HubFolderLibrary& library = *plugin->library_;
    // The result is ignored because a plug-in without this export is still accepted.
    library.resolve("SetDownscaleStatus", plugin->setDownscaleStatus);
    if (!library.resolve("InitDecoder", plugin->initDecoder) || !library.resolve("DecodeFrame", plugin->decodeFrame) ||
        !library.resolve("FreeDecoder", plugin->freeDecoder)) {
        return nullptr;
    }
    return plugin;
}

} // namespace Pux
