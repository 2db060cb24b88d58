#pragma once

#include "CodecInstance.h"
#include "ZdnME50Records.h"

#include <cstdint>

namespace Pux {

// The creation and rate-control records of an XviD encoder for an instance. The creation record lists the
// single-pass plug-in `pluginSingle` with `singlePass`, so both must outlive its use.
struct XvidSettings {
    XvidSettings(const CodecInstance& instance, ZdnXvidPluginFunction pluginSingle);
    XvidSettings(const XvidSettings&) = delete;
    XvidSettings& operator=(const XvidSettings&) = delete;

    ZdnXvidSinglePass singlePass{};
    ZdnXvidPlugin plugin{};
    ZdnXvidCreate create{};
};

// The fixed quantizer of the instance's frames.
int32_t xvidFrameQuantizer(int32_t quality);
// The hub's code for a result of the library.
int xvidResultCode(int result);

} // namespace Pux
