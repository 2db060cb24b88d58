#pragma once

#include "CodecInstance.h"
#include "DecoderPlugin.h"
#include "Packet.h"

namespace Pux {

// Takes the extended header (and the grid bitmap behind it) off the packet into the instance: 0, or
// PUX_BAD_EXTENDED_HEADER when a length is out of range or does not fit in the packet (nothing is then
// changed). `checkSwitch` says whether the payload checksum is computed.
int takeExtendedHeader(CodecInstance& instance, Packet& packet, bool checkSwitch);

// Sets the mask and field-weave requests of the instance's header copy in the frame record.
void selectMasks(const CodecInstance& instance, DecoderFrameInfo& info);

} // namespace Pux
