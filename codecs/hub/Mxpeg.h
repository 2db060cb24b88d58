#pragma once

#include "PluginCodec.h"

namespace Pux {

// The Mxpeg codec over XDec10: decoder only.
class Mxpeg : public PluginCodec {
public:
    explicit Mxpeg(std::unique_ptr<DecoderPluginLibrary> decoder);
};

} // namespace Pux
