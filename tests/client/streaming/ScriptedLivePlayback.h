#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "InstantRequestScript.h"
#include "interface/preview_playback/common/IfLivePlayback.h"

namespace streamingtest {

// Instant playback answered by a script; an open writes a made-up stream handle into its record and a month
// query the scripted day flags into its record.
class ScriptedLivePlayback : public IfLivePlayback {
public:
    static constexpr intptr_t kStreamHandle = 0x5150;

    ScriptedLivePlayback(KyvPlaybackMediaCallback frameCallback, int ownerValue)
        : IfLivePlayback(frameCallback, ownerValue) {}
    // Closed while the script still answers: the base's destructor would reach the real SDK.
    ~ScriptedLivePlayback() override { closeIfOpen(); }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override {
        InstantRequest request{recorder, op, service, id, param1, param2};
        if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN || id == KYVOPT_RECORDED_MEDIA_PLAYBACK_CLOSE) {
            auto* record = reinterpret_cast<KyvPlaybackInfo*>(param2);
            request.playback = *record;
            if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN) {
                record->streamHandle = reinterpret_cast<KyvHandle>(kStreamHandle);
            }
        } else if (id == KYVOPT_RECORDED_MEDIA_PLAYBACK_SEEK) {
            request.time = *reinterpret_cast<KyvTime*>(param2);
        } else if (id == KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS) {
            auto* status = reinterpret_cast<KyvRecordStatusInfo*>(param1);
            request.status = *status;
            std::copy(monthDays.begin(), monthDays.end(), status->status);
        }
        return requests.answer(request);
    }

    RequestScript requests;
    std::array<uint8_t, kDayFlagCount> monthDays{};
};

} // namespace streamingtest
