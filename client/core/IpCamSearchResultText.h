#pragma once

#include <QString>

#include "QuorSDK.h"

// The texts of a camera found by a recorder's search, each read within its field (512, 32 and 32 bytes),
// whether the recorder terminated it or not.
class IpCamSearchResultText {
public:
    static QString address(const IpCamSearchResult& result);
    static QString protocol(const IpCamSearchResult& result);
    static QString model(const IpCamSearchResult& result);
};
