#pragma once

#include <string>

#include "QuorSDK.h"

namespace Quor {

// The fields of one line of a GOP list: the GOP's period and its place on the recorder's disk. The stream
// reads the times and the gop size (the GOP's bytes, as decimal text).
struct GopUrlRecord {
    KyvTime beginTime{};
    KyvTime endTime{};
    std::string channel;
    std::string universe;
    std::string hardDiskNo;
    std::string videoBlockNo;
    std::string offset;
    std::string gopSize;
};

} // namespace Quor
