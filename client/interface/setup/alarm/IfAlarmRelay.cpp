/*
 * Handles relay settings and states over two paths. Settings and switching go through request to
 * the settings service, while getRelayStatus borrows the tool service's handle and calls the
 * settings library directly. One block serves all settings calls: getRelaySetting fills it,
 * getData exposes it for editing and setRelaySetting sends it as it stands.
 */
#include "interface/setup/alarm/IfAlarmRelay.h"

#include <QtDebug>

#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/ServiceNumbers.h"

namespace {

constexpr int kRelaySettings = 1430000;
constexpr int kRelayStatesRead = 94;
constexpr int kRelayStatesWrite = 96;

} // namespace

IfAlarmRelay::IfAlarmRelay(bool keep) : IfAlarmIoRequest(keep) {
    qDebug("IfAlarmRelay initDataStructure");
}

void IfAlarmRelay::getRelaySetting(const QUuid& recorder) {
    std::memset(block_, 0, sizeof(*block_));
    request(recorder, kOpGet, kSettingsService, kRelaySettings, nullptr, block_);
}

int IfAlarmRelay::setRelaySetting(const QUuid& recorder) {
    return request(recorder, kOpSet, kSettingsService, kRelaySettings, nullptr, block_);
}

void IfAlarmRelay::setRelayStatus(StatusWordRecord* states, const QUuid& recorder) {
    const int result = request(recorder, kOpControl, kSettingsService, kRelayStatesWrite, states, nullptr);
    qDebug("Set Relay Status result: %d", result);
}

int IfAlarmRelay::getRelayStatus(StatusWordRecord* states, const QUuid& recorder) {
    if (states == nullptr || !hasConnectionManager()) {
        return 0;
    }
    // Resolved once, so that the handle is taken from and returned to the same recorder even if
    // the selection changes in between.
    const QUuid target = recorder.isNull() ? currentSetupDevice() : recorder;
    KyvHandle toolService = getServiceHandle(target, kToolService);
    if (toolService == nullptr) {
        return 0;
    }
    const int result = readRelayStates(toolService, states);
    // Every handle obtained must go back; readRelayStates lets no exception out, so this line is
    // reached after a failed read too.
    returnServiceHandle(target, kToolService);
    return result;
}

// The settings library's action straight on the tool service; whatever it throws stays here.
int IfAlarmRelay::readRelayStates(KyvHandle toolService, StatusWordRecord* states) {
    try {
        std::memset(states, 0, sizeof(*states));
        const int result = kyvControlSettingAction(toolService, kRelayStatesRead, states, nullptr);
        traceStates("Get Relay Status result: ", "Read Relay Status: status", result, *states);
        return result;
    } catch (...) {
        // The record may be zero or partly filled by now; the result 0 is what tells the caller
        // that the read failed.
        return 0;
    }
}
