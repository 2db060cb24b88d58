#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

#include "QuorSDK.h"

// The POS viewer's request with what it points to: the keyword's UTF-8 bytes and the ids of the searched
// cameras. The result field is the search logic's to set.
struct PosSearchRequest {
    // A recorder has at most 36 cameras.
    static constexpr uint32_t kMostCameras = 36;

    KyvPosSearchInfo info{};
    QByteArray keyword;
    std::array<int32_t, kMostCameras> cameras{};
};
