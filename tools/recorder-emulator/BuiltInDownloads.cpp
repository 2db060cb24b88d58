/*
 * Finds the content for a path in the built-in download area by its leading folder. Capability
 * files are read from disk at each request, a region request is answered with the path of a
 * picture, and the picture itself is painted and encoded when first asked for. Both picture
 * answers build the name with pictureName, so the path given out leads back to the picture.
 */
#include "BuiltInDownloads.h"

#include "JpegEncoder.h"
#include "TestPattern.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr const char* kBuiltInCapabilityArea = "capability/ipcam/";
constexpr const char* kBuiltInRegionNameArea = "image/ipcam/roi/";
constexpr const char* kBuiltInPictureArea = "image/ipcam/";

} // namespace

std::optional<std::string> BuiltInDownloads::file(const std::string& relative) {
    if (!offered_)
        return std::nullopt;
    if (relative.starts_with(kBuiltInCapabilityArea)) {
        std::string bytes;
        if (!TextFields::readBytes(filesFolder_ + "/" + relative, bytes))
            return std::nullopt;
        return bytes;
    }
    if (relative.starts_with(kBuiltInRegionNameArea)) {
        const std::optional<int> camera =
            cameraOf(relative.substr(std::string(kBuiltInRegionNameArea).size()));
        if (!camera)
            return std::nullopt;
        // The answer is text, not an image: camera 2 at 1280 by 720 gives
        // "/Download/Quor/image/ipcam/cam2-1280-720.jpg".
        return kArea + std::string(kBuiltInPictureArea) + pictureName(*camera);
    }
    // Compares with the full name of each camera in turn, so another size or a camera number out
    // of range finds nothing.
    for (int camera = 0; camera < cameras_ && relative.starts_with(kBuiltInPictureArea); ++camera)
        if (relative == kBuiltInPictureArea + pictureName(camera))
            return picture(camera);
    return std::nullopt;
}

std::optional<int> BuiltInDownloads::cameraOf(const std::string& text) const {
    int camera = -1;
    // Cameras count from 0: of four cameras, 3 is the last one accepted.
    if (!TextFields::pathNumber(text, camera) || camera >= cameras_)
        return std::nullopt;
    return camera;
}

std::string BuiltInDownloads::pictureName(int camera) const {
    return "cam" + std::to_string(camera) + "-" + std::to_string(video_.width) + "-" +
           std::to_string(video_.height) + ".jpg";
}

std::optional<std::string> BuiltInDownloads::picture(int camera) {
    // Held while encoding, so simultaneous first requests encode a picture once; requests for
    // other cameras' pictures wait meanwhile.
    std::lock_guard lock(mutex_);
    auto found = pictures_.find(camera);
    if (found == pictures_.end()) {
        JpegEncoder encoder;
        const std::vector<uint8_t> jpeg = encoder.encode(
            TestPattern::paint(video_.width, video_.height, camera, 0), video_.width, video_.height);
        // A failure is not kept, so the next request tries again.
        if (jpeg.empty())
            return std::nullopt;
        found = pictures_.emplace(camera, std::string(jpeg.begin(), jpeg.end())).first;
    }
    return found->second;
}

} // namespace emulator
