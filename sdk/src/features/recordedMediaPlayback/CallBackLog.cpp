/*
 * Writes one trace line for a frame record, with fields that suit its frame type: picture size and
 * user data for key frames, the text for POS data, and just the stream handle for empty, end and
 * unknown types. A null record logs nothing, while a null stream still logs, with no owning
 * service.
 */
#include "CallBackLog.h"

#include <cstring>
#include <string>

#include "FrameHeaderLayout.h"
#include "RecordedMediaPlaybackStreamContext.h"
#include "SdkLog.h"
#include "TimeUtility.h"
#include "Utility.h"

namespace Quor {

namespace {

// The POS data as text, cut at its size.
std::string posText(const KyvFrameData& header) {
    const auto* data = static_cast<const char*>(header.data);
    if (data == nullptr)
        return std::string();
    // strnlen stops at dataSize, so the data needs no terminating zero; a zero inside it ends the
    // text early.
    return std::string(data, strnlen(data, header.dataSize));
}

} // namespace

void CallBackLog(const RecordedMediaPlaybackStreamContext* stream, const KyvFramePackageHeader* record,
                 KyvUserDefinedData userData) {
    if (record == nullptr)
        return;
    const KyvFrameData& header = record->header;
    // Seconds and microseconds print as two plain numbers without padding: 5 seconds and 42
    // microseconds appear as 5.42.
    const auto seconds = static_cast<unsigned>(getTimeSeconds(header.time));
    const auto microseconds = static_cast<unsigned>(getTimeMicroseconds(header.time));
    const uint32_t handle = traceId(stream);
    const Service* owner = stream != nullptr ? stream->logOwner() : nullptr;
    // Bits outside the mask do not influence which line is chosen.
    switch (header.frameType & kFrameTypeMask) {
    case KYV_FRAME_TYPE_KEY:
        SDK_LOG(1, owner, "V cH = %d, sH = %08X, w = %d, h = %d, t = %u.%u, ud = %d", header.channel, handle,
                header.width, header.height, seconds, microseconds,
                static_cast<int>(reinterpret_cast<intptr_t>(userData)));
        break;
    case KYV_FRAME_TYPE_PREDICTED:
        SDK_LOG(1, owner, "P cH = %d, sH = %08X, t = %u.%u", header.channel, handle, seconds, microseconds);
        break;
    case KYV_FRAME_TYPE_AUDIO:
        SDK_LOG(1, owner, "A cH = %d, sH = %08X, t = %u.%u", header.channel, handle, seconds, microseconds);
        break;
    case KYV_FRAME_TYPE_POS:
        // This line starts with P like that of a predicted frame; the con field tells them apart.
        SDK_LOG(1, owner, "P cH = %d, sH = %08X, con = %s, t = %u.%u", header.channel, handle,
                posText(header).c_str(), seconds, microseconds);
        break;
    case KYV_FRAME_TYPE_NONE:
        SDK_LOG(1, owner, "sH = %08X => No frame data received", handle);
        break;
    case KYV_FRAME_TYPE_END:
        SDK_LOG(1, owner, " ============ sH = %08X, End frame is received", handle);
        break;
    default:
        SDK_LOG(1, owner, "sH = %08X => Unknown frame type", handle);
        break;
    }
}

} // namespace Quor
