/*
 * Fetches a region picture in two blocking GETs: the first yields a name, which the caller passes
 * back as the path of the second. The picture's sizes come from two sources, the numbers written
 * in that name and the frame header in the JPEG bytes, and a fetch succeeds even when neither can
 * be read.
 */
#include "RegionImageFetch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ConsoleTrace.h"
#include "Device.h"
#include "KyvCode.h"
#include "RequestPathText.h"

namespace Quor {

namespace {

constexpr size_t kNameCopyLength = 255;
// Bytes of a frame header read behind the first byte of its marker: length (2), precision (1), height (2),
// width (2).
constexpr size_t kFrameHeaderReach = 9;

// The casts keep bytes from 0x80 up from turning negative: 0x02 0x80 gives 640.
int32_t bigEndian16(std::string_view data, size_t at) {
    return (static_cast<uint8_t>(data[at]) << 8) | static_cast<uint8_t>(data[at + 1]);
}

} // namespace

int RegionImageFetch::fetchName(Device& device, int32_t number, char* name) {
    std::string header;
    std::string content;
    const int result =
        device.doHttpGetRequestWithHeader(std::string(kNamePath) + "/" + std::to_string(number), &header, &content);
    if (result != KYVCODE_S_OKAY) {
        ConsoleTrace::print("<ToolService> =====> TOOL_GET_IMAGE_INFO [%d]\n", result);
        return result;
    }
    // The name ends at the first zero byte or the end of the body; the 255 limit leaves the
    // buffer's last byte for the terminator.
    const size_t length = std::min(::strnlen(content.c_str(), content.size()), kNameCopyLength);
    std::memcpy(name, content.data(), length);
    name[length] = '\0';
    return KYVCODE_S_OKAY;
}

int RegionImageFetch::fetchImage(Device& device, const char* path, RegionImageRecord& record) {
    if (!fitsRequestLine(path) || record.data == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    std::string header;
    std::string content;
    const int result = device.doHttpGetRequestWithHeader(path, &header, &content);
    if (result != KYVCODE_S_OKAY) {
        ConsoleTrace::print("<ToolService> =====> TOOL_GET_IMAGE [%d]\n", result);
        return result;
    }
    if (content.size() > static_cast<size_t>(KYV_REGION_IMAGE_MAX_SIZE))
        return KYVCODE_E_BUFFER_FULL;
    readVisualRange(path, record.visualWidth, record.visualHeight);
    std::memcpy(record.data, content.data(), content.size());
    record.dataLength = static_cast<int32_t>(content.size());
    // A picture without a readable header is still delivered, with 0 by 0 as its size.
    if (!readJpegSize(content, record.pictureWidth, record.pictureHeight)) {
        record.pictureWidth = 0;
        record.pictureHeight = 0;
    }
    return KYVCODE_S_OKAY;
}

bool RegionImageFetch::readVisualRange(std::string_view name, int32_t& width, int32_t& height) {
    std::string copy(name.substr(0, kNameCopyLength));
    const size_t firstDash = copy.find('-');
    const size_t secondDash = firstDash == std::string::npos ? firstDash : copy.find('-', firstDash + 1);
    // Blanks replace the separators so that sscanf splits there and reads no dash as a minus sign:
    // "roi-640-480.jpg" becomes "roi 640 480 jpg".
    for (size_t at : {firstDash, secondDash, copy.find('.')}) {
        if (at != std::string::npos)
            copy[at] = ' ';
    }
    char prefix[kNameCopyLength + 1] = {};
    char extension[kNameCopyLength + 1] = {};
    int first = 0;
    int second = 0;
    const int read = std::sscanf(copy.c_str(), "%255s%d%d%255s", prefix, &first, &second, extension);
    // A name with a single number still sets the width, although the result is false.
    if (read >= 2)
        width = first;
    if (read >= 3)
        height = second;
    return read >= 3;
}

bool RegionImageFetch::readJpegSize(std::string_view data, int32_t& width, int32_t& height) {
    if (data.size() < 2 || static_cast<uint8_t>(data[0]) != 0xFF || static_cast<uint8_t>(data[1]) != 0xD8)
        return false;
    for (size_t at = data.find("\xFF\xC0"); at != std::string_view::npos; at = data.find("\xFF\xC0", at + 1)) {
        // Counted from the 0xFF of the marker, the height lies at bytes 5 and 6 and the width at 7
        // and 8, so nine bytes must be there.
        if (at + kFrameHeaderReach > data.size())
            return false;
        height = bigEndian16(data, at + 5);
        width = bigEndian16(data, at + 7);
        return true;
    }
    return false;
}

} // namespace Quor
