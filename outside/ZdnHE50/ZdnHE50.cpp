/*
 * Exports C calls under x264's names and forwards them to H264Encoder. Each handle pairs an
 * encoder with the NAL list of its last call, and callers get a pointer into that list rather than
 * a copy. The last settings and picture are also recorded in one store shared by all handles and
 * guarded by a lock.
 */
#include "ZdnHE50.h"

#include "H264Encoder.h"

#include <cstring>
#include <mutex>
#include <new>

#define ZDN_EXPORT extern "C" __attribute__((visibility("default")))

struct ZdnH264Encoder {
    std::unique_ptr<zdnhe50::H264Encoder> encoder;
    std::vector<ZdnH264Nal> nals;
};

namespace {

// What tests read back through ZdnHE50_lastRecords.
struct LastRecords {
    std::mutex lock;
    ZdnH264Param param{};
    ZdnH264Picture picture{};
};

LastRecords& lastRecords() {
    static LastRecords records;
    return records;
}

void keepParam(const ZdnH264Param& param) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    lastRecords().param = param;
}

// Keeps the record only: its plane pointers are copied, not the pixels, and may dangle once the
// caller frees the picture.
void keepPicture(const ZdnH264Picture& picture) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    lastRecords().picture = picture;
}

// A start code of three or four bytes at the front of a unit.
size_t startCodeSize(const ZdnH264Nal& nal) {
    const uint8_t* p = nal.payload;
    if (nal.payloadSize >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1) {
        return 4;
    }
    if (nal.payloadSize >= 3 && p[0] == 0 && p[1] == 0 && p[2] == 1) {
        return 3;
    }
    return 0;
}

// The size argument is worked out before this body runs, so the list is already filled when its
// address and length are taken.
int listed(ZdnH264Encoder& encoder, int size, ZdnH264Nal** nals, int* nalCount) {
    *nals = encoder.nals.data();
    *nalCount = int(encoder.nals.size());
    return size;
}

} // namespace

ZDN_EXPORT void x264_param_default(ZdnH264Param* param) {
    if (param != nullptr) {
        *param = zdnhe50::H264Encoder::defaults();
    }
}

ZDN_EXPORT ZdnH264Encoder* x264_encoder_open(ZdnH264Param* param) {
    if (param == nullptr) {
        return nullptr;
    }
    // Recorded before the encoder is opened, so refused settings can be read back too.
    keepParam(*param);
    auto* encoder = new (std::nothrow) ZdnH264Encoder;
    if (encoder == nullptr) {
        return nullptr;
    }
    encoder->encoder = zdnhe50::H264Encoder::open(*param);
    if (!encoder->encoder) {
        delete encoder;
        return nullptr;
    }
    return encoder;
}

ZDN_EXPORT int x264_encoder_reconfig(ZdnH264Encoder* encoder, ZdnH264Param* param) {
    if (encoder == nullptr || param == nullptr) {
        return -1;
    }
    keepParam(*param);
    return encoder->encoder->reconfigure(*param);
}

ZDN_EXPORT int x264_encoder_headers(ZdnH264Encoder* encoder, ZdnH264Nal** nals, int* nalCount) {
    if (encoder == nullptr || nals == nullptr || nalCount == nullptr) {
        return -1;
    }
    return listed(*encoder, encoder->encoder->headers(encoder->nals), nals, nalCount);
}

ZDN_EXPORT int x264_encoder_encode(ZdnH264Encoder* encoder, ZdnH264Nal** nals, int* nalCount,
                                   ZdnH264Picture* input, ZdnH264Picture* output) {
    if (encoder == nullptr || nals == nullptr || nalCount == nullptr || input == nullptr) {
        return -1;
    }
    keepPicture(*input);
    return listed(*encoder, encoder->encoder->encode(*input, output, encoder->nals), nals, nalCount);
}

// Units already carry a start code, so it is dropped when annexB is zero rather than added when it
// is set. A 10-byte unit starting 0, 0, 0, 1 is written as 6 bytes without it.
ZDN_EXPORT int x264_nal_encode(uint8_t* destination, int* room, int annexB, const ZdnH264Nal* nal) {
    if (destination == nullptr || room == nullptr || nal == nullptr || nal->payloadSize < 0) {
        return -1;
    }
    const size_t skipped = annexB ? 0 : startCodeSize(*nal);
    const size_t size = size_t(nal->payloadSize) - skipped;
    // Checked before the copy, so a unit that doesn't fit leaves both the destination and the room
    // value untouched.
    if (*room < 0 || size > size_t(*room)) {
        return -1;
    }
    std::memcpy(destination, nal->payload + skipped, size);
    *room = int(size);
    return int(size);
}

// Also ends the life of the NAL list and payloads handed out for this encoder; null is accepted.
ZDN_EXPORT void x264_encoder_close(ZdnH264Encoder* encoder) {
    delete encoder;
}

ZDN_EXPORT void ZdnHE50_lastRecords(ZdnH264Param* param, ZdnH264Picture* picture) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    if (param != nullptr) {
        *param = lastRecords().param;
    }
    if (picture != nullptr) {
        *picture = lastRecords().picture;
    }
}
