#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <vector>

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"
#include "ScriptedLivePlayback.h"
#include "preview_playback/UiLivePlayback.h"

class QPushButton;
class QLabel;
class UiSlider;

namespace liveplaybacktest {

// The bar with its play clock pinned to a chosen local time.
class PinnedLivePlayback : public UiLivePlayback {
public:
    PinnedLivePlayback(QWidget* parent, std::unique_ptr<IfLivePlayback> playback, int portIndex)
        : UiLivePlayback(parent, std::move(playback), portIndex) {}

    QDateTime pinned;

protected:
    QDateTime now() const override { return pinned; }
};

// A bar over a scripted instant playback inside a shown host window, in the Asia/Tokyo zone; the connection
// manager is real with emulator A connected, since an open looks A up by its list position and takes one of
// its playback units.
class LivePlaybackBarFixture : public managertest::ManagerFixture {
protected:
    static constexpr int kPort = 5;
    static constexpr int kCamera = 2;
    static constexpr int kPlaybackUnits = 64;

    void SetUp() override;
    void TearDown() override;

    // Camera `camera` of A as a port's channel record.
    ViewPortChannelInfo channelOf(int camera) const;
    // Pins the clock to 5 March 2024 at the time and opens camera 2; the requests of the open are taken.
    bool openAt(const QTime& time);
    std::vector<streamingtest::Sent> sent() { return script->requests.takeSent(); }
    std::vector<streamingtest::InstantRequest> requests() { return script->requests.take(); }
    int freeUnits() { return entry(a.dvrId).playbackCount->available(); }

    QPushButton* button(const char* name) const;
    UiSlider* slider() const;
    QLabel* timeLabel() const;

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
    QWidget host;
    streamingtest::ScriptedLivePlayback* script = nullptr;
    std::unique_ptr<PinnedLivePlayback> bar;
};

// 5 March 2024 at the time.
QDateTime march5(const QTime& time);
// The recorder's seconds of a local time on 5 March 2024: the wall clock counted as UTC.
uint32_t recorderSeconds(const QTime& time);

} // namespace liveplaybacktest
