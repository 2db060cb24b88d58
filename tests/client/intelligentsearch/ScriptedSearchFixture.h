#pragma once

#include <memory>

#include "MovingSquareRecorder.h"
#include "RecordingSearch.h"

namespace intelligentsearchtest {

// The moving-square recorder held by a search whose requests the script accepts; the test hands it frames
// as the SDK's callback would.
class ScriptedSearchFixture : public MovingSquareRecorder {
protected:
    void SetUp() override;
    void TearDown() override;

    // Camera 1's first `span` seconds, the whole picture, sensitivity 3.
    IntelligentSearchCondition condition(int interval = 10, uint32_t span = 100) const;
    // Hands the frame over and lets the queued decision send its request.
    void deliver(KyvFrameData header);
    int lastOption() const { return search->requests.empty() ? 0 : search->requests.back().option; }

    std::unique_ptr<RecordingSearch> search;
};

} // namespace intelligentsearchtest
