#pragma once

#include <QUuid>

#include <cstdint>

#include "interface/setup/common/IfFacadeRequest.h"

// What the advanced IP-camera request classes share: each get and set of a camera's record is one control
// request on the recorder's camera service with the camera number as first and the record as second
// parameter, run on the caller's thread through the object's own facade (the wait cursor shows on the GUI
// thread). A null recorder is the one selected in the setup tree; a camera service busy with another request
// fails at once with 0. One thread at a time.
class IfCameraIpCamAdvRequest : public IfFacadeRequest {
public:
    static constexpr int kCameraService = 5;

protected:
    IfCameraIpCamAdvRequest() = default;

    // The command's result: 1 success, 0 without a record (nothing is sent) or without a service handle.
    int control(int id, void* record, int32_t camera, const QUuid& recorder);
    // True exactly when the camera answered with 1.
    bool query(int id, void* record, int32_t camera, const QUuid& recorder);
    // A query into a record zeroed first.
    template <typename Record>
    bool clearedQuery(int id, Record* record, int32_t camera, const QUuid& recorder) {
        if (record != nullptr) {
            *record = Record{};
        }
        return query(id, record, camera, recorder);
    }
};
