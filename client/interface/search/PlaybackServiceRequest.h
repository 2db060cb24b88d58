#pragma once

#include <QUuid>

#include <cstdint>

class DVRConnectManager;

// How the searches over recorded video carry out a request: under the process-wide media request lock, on
// the recorder's service handle borrowed from the manager (waiting for the service's mutex, so that a busy
// service delays the request instead of dropping it). Any thread.
class PlaybackServiceRequest {
public:
    // The SDK's code; 0 without manager, recorder or handle.
    static int run(DVRConnectManager* manager, const QUuid& recorder, int op, int service, int id, intptr_t param1,
                   intptr_t param2);
};
