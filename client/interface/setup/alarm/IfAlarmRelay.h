#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/alarm/IfAlarmIoRequest.h"

// The recorder's own relay outputs: their settings block, switching them, and reading their states over the
// recorder's tool service, so that a state read does not wait for the settings service. Pages keep one as a
// member; the camera tree makes one per query. GUI thread.
class IfAlarmRelay : public IfAlarmIoRequest {
public:
    explicit IfAlarmRelay(bool keep);

    // Clears the block, then fills it; a failed read leaves it all zero.
    void getRelaySetting(const QUuid& recorder = QUuid());
    // The command's result, 1 on success.
    int setRelaySetting(const QUuid& recorder = QUuid());
    // Sends the count and the states of `states` (1 on, 0 off).
    void setRelayStatus(StatusWordRecord* states, const QUuid& recorder = QUuid());
    // Without the tool service's handle (or a record) leaves `states` untouched and gives 0; else clears it
    // and fills it with the relay states. Never throws. The settings library's result.
    int getRelayStatus(StatusWordRecord* states, const QUuid& recorder = QUuid());

    // The block the last read filled.
    AlarmIoSettings* getData() { return block_; }

private:
    int readRelayStates(KyvHandle toolService, StatusWordRecord* states);

    AlarmIoSettings relays_{};
    AlarmIoSettings* block_ = &relays_;
};
