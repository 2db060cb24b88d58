#pragma once

#include <QDateTime>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "preview_playback/UiPlaybackBar.h"

namespace playbackbartest {

// A playback bar 1000 pixels wide at the bottom of a shown 1000 x 400 main-window stand-in, over a connection
// manager with an empty store and without a playback control. Every signal of the bar is written down by name.
class PlaybackBarFixture : public managertest::ManagerFixture {
protected:
    static constexpr int kBarTop = 250;

    void SetUp() override;
    void TearDown() override;

    QPushButton* button(const char* name) const;
    // The names of the bar's signals emitted since the last call, scrollProgressBar with its time.
    std::vector<std::string> takeEmitted();
    // Runs the deletions that closing widgets posted.
    static void runDeferredDeletes();
    // Rows of an unknown recorder, titled "Camera <n>" for cameras 0 to count - 1.
    static QList<ProgressBarInfo> rows(int count);

    std::unique_ptr<QWidget> window;
    UiPlaybackBar* bar = nullptr;
    std::vector<std::string> emitted;
};

} // namespace playbackbartest
