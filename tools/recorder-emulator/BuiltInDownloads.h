#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "EmulatorOptions.h"

namespace emulator {

// What the recorder itself offers under "/Download/Quor/" where the download folder has nothing:
//   "capability/ipcam/..."          the IP-camera capability files it ships (the protocol list
//                                   "IPCamera_List.xml", each protocol's model list and model files), from
//                                   the emulator's own folder of recorder files
//   "image/ipcam/roi/<C>"           the name of camera C's region picture,
//                                   "/Download/Quor/image/ipcam/cam<C>-<W>-<H>.jpg" with the picture size
//                                   of --video as the camera's visual range
//   "image/ipcam/cam<C>-<W>-<H>.jpg" that picture: the first frame of the camera's test picture as a JPEG,
//                                   encoded on the first request
// Nothing with --download-folder-only. Shared by the connections.
class BuiltInDownloads {
public:
    static constexpr const char* kArea = "/Download/Quor/";

    BuiltInDownloads(const EmulatorOptions& options, std::string filesFolder)
        : offered_(options.answers.ownDownloads), cameras_(options.cameras), video_(options.video),
          filesFolder_(std::move(filesFolder)) {}

    // The bytes at a path below "/Download/Quor/" that stays inside its folder; nothing when the recorder has
    // none there.
    std::optional<std::string> file(const std::string& relative);

private:
    std::optional<int> cameraOf(const std::string& text) const;
    std::string pictureName(int camera) const;
    std::optional<std::string> picture(int camera);

    const bool offered_;
    const int cameras_;
    const VideoFormat video_;
    const std::string filesFolder_;
    std::mutex mutex_;
    std::map<int, std::string> pictures_;
};

} // namespace emulator
