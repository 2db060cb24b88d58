#pragma once

#include "QuorSDK.h"

namespace Quor {

class RecordedMediaPlaybackStreamContext;

// The trace line of a record handed to the client's media callback, chosen by its frame type.
void CallBackLog(const RecordedMediaPlaybackStreamContext* stream, const KyvFramePackageHeader* record,
                 KyvUserDefinedData userData);

} // namespace Quor
