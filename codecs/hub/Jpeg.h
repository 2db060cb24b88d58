#pragma once

#include "PluginCodec.h"

namespace Pux {

// The JPEG codec over JDec20 ("Ijpeg"): decoder only; eighth-size and bottom-up pictures on request.
class Jpeg : public PluginCodec {
public:
    explicit Jpeg(std::unique_ptr<DecoderPluginLibrary> decoder);

protected:
    void addRequestFlags(const CodecInstance& instance, uint32_t request, DecoderFrameInfo& info) const override;
};

} // namespace Pux
