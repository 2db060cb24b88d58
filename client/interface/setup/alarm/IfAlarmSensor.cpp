/*
 * Sends sensor settings and state requests alike through the inherited request to the settings
 * service. The settings live in one member block that getSensorSetting refills and
 * setSensorSetting sends as it stands, so edits made through getData go out with the next set.
 */
#include "interface/setup/alarm/IfAlarmSensor.h"

#include <QtDebug>

#include <cstring>

#include "core/ServiceNumbers.h"

namespace {

constexpr int kSensorSettings = 1420000;
constexpr int kSensorStates = 93;

} // namespace

IfAlarmSensor::IfAlarmSensor(bool keep) : IfAlarmIoRequest(keep) {
    qDebug("IfAlarmSensor initDataStructure");
}

void IfAlarmSensor::getSensorSetting(const QUuid& recorder) {
    std::memset(block_, 0, sizeof(*block_));
    request(recorder, kOpGet, kSettingsService, kSensorSettings, nullptr, block_);
}

int IfAlarmSensor::setSensorSetting(const QUuid& recorder) {
    return request(recorder, kOpSet, kSettingsService, kSensorSettings, nullptr, block_);
}

int IfAlarmSensor::getSensorStatus(StatusWordRecord* states, const QUuid& recorder) {
    if (states == nullptr) {
        return 0;
    }
    // Without this, a request that fills nothing would leave the caller's old states in the record
    // and in the trace below.
    std::memset(states, 0, sizeof(*states));
    const int result = request(recorder, kOpControl, kSettingsService, kSensorStates, states, nullptr);
    traceStates("Sensor Status result: ", "Read Sensor Status: status", result, *states);
    return result;
}
