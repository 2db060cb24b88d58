#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ProgressBarRowFixture.h"
#include "preview_playback/UiProgressBar.h"

namespace timelinetest {

// The time line, shown 750 by 126 pixels (a time column of 600), over emulator A, whose account "ops" may
// view cameras 0 to 3 and no other. Its search callback hands answers to the rows through the time line's
// registry.
class TimeLineWidgetFixture : public TimeLineFixture {
protected:
    static constexpr int kTimeLineWidth = 750;

    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> emulatorOptions() const override;

    static intptr_t standInSearchCallback(intptr_t event, intptr_t data, intptr_t code);

    std::unique_ptr<UiProgressBar> timeLine;
};

} // namespace timelinetest
