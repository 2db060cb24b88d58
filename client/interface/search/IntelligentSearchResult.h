#pragma once

#include <QDateTime>
#include <QImage>
#include <QUuid>

#include <cstdint>

// One hit of an intelligent search: the frame's time (the recorder's clock digits as local time), the whole
// picture in RGB888 (null when it could not be converted), and the recorder and camera searched. Owned by
// the search's result list.
struct IntelligentSearchResult {
    QDateTime findTime;
    QImage snapshot;
    QUuid recorder;
    int32_t camera = 0;
};
