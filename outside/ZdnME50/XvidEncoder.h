#pragma once

#include "ZdnME50Records.h"

#include <memory>
#include <vector>

struct SwsContext;

namespace zdnme50 {

struct XvidLibrary;

// The library's records carried over to libxvidcore's: initialisation, and one encoder with single-pass rate
// control. Results are libxvidcore's, which have the library's values. Used by one thread at a time.
class XvidEncoder {
public:
    static int initialise(const ZdnXvidGlobalInit& init);
    // 0 with the new encoder, or a negative error; `singlePass` null runs without rate control.
    static int create(const ZdnXvidCreate& create, const ZdnXvidSinglePass* singlePass,
                      std::unique_ptr<XvidEncoder>& encoder);
    ~XvidEncoder();
    XvidEncoder(const XvidEncoder&) = delete;
    XvidEncoder& operator=(const XvidEncoder&) = delete;

    // The number of bytes written into the frame's bitstream, or a negative error.
    int encode(ZdnXvidFrame& frame, ZdnXvidStats* stats);
    // Forwards a call of the single-pass plug-in.
    static int singlePass(void* handle, int operation, void* param1, void* param2);

private:
    XvidEncoder(const XvidLibrary& library, void* handle, int width, int height)
        : library_(library), handle_(handle), width_(width), height_(height) {}
    // libxvidcore takes no YVU9: the picture goes through an I420 copy; false when it could not be made.
    bool convertYvu9(const uint8_t* picture);

    const XvidLibrary& library_;
    void* handle_;
    int width_;
    int height_;
    SwsContext* yvu9Scaler_ = nullptr;
    std::vector<uint8_t> i420_;
};

} // namespace zdnme50
