#pragma once

#include <cstdint>
#include <string_view>

#include "QuorSDK.h"

namespace Quor {

class Device;

// The region picture of an IP camera: its name, then the picture, each with one blocking GET of the
// device. The caller's buffers have the sizes the public header gives.
class RegionImageFetch {
public:
    static constexpr const char* kNamePath = "/Download/Quor/image/ipcam/roi";

    // The name of camera `number`'s picture into a buffer of KYV_REGION_IMAGE_NAME_SIZE bytes, cut to fit.
    // 1, or the GET's code.
    static int fetchName(Device& device, int32_t number, char* name);
    // The picture at `path` (a name from fetchName) into the record. 1; 1004 for a path that can't stand in
    // a request line; 1006 for a picture larger than the buffer (record untouched); or the GET's code.
    static int fetchImage(Device& device, const char* path, RegionImageRecord& record);

    // The two numbers of a name "<prefix>-<width>-<height>.<extension>"; false when they can't be read.
    static bool readVisualRange(std::string_view name, int32_t& width, int32_t& height);
    // Width and height of the first baseline frame header of JPEG data; false when the data does not start
    // a JPEG or holds no complete header.
    static bool readJpegSize(std::string_view data, int32_t& width, int32_t& height);
};

} // namespace Quor
