#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "ScratchFolder.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "preview_playback/TwoWayAudioOwner.h"
#include "preview_playback/UiTwoWayAudio.h"

namespace liveaudio {

// The main window as the two-way audio unit sees it.
class OwnerStandIn : public TwoWayAudioOwner {
public:
    QWidget* twoWayAudioPanelParent() override { return &window; }
    bool isLiveViewShown() const override { return liveView.load(); }
    IfAudioPlay* twoWayAudioPlayer() override;

    QWidget window;
    std::atomic<bool> liveView{true};
    std::unique_ptr<IfAudioPlay> player;
};

// One part of the recorded write stream.
struct WrittenStream {
    std::vector<std::string> parts;
    int closingLines = 0;
};
WrittenStream parseWritten(const std::string& bytes);

// A connected recorder emulator with the two-way streams, the unit over a stand-in owner, and a working
// folder of the test's own whose "audio/ringback.snd" the test chooses.
class TalkFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Options beyond the accepting ones and a silent read stream.
    virtual std::vector<std::string> recorderOptions() const { return {}; }
    // Without a sound server no input device exists; a test with one starts it before SetUp.
    virtual bool withSoundServer() const { return false; }
    // The connection manager's status check interval; 0 checks nothing.
    virtual std::chrono::milliseconds checkInterval() const { return std::chrono::milliseconds(0); }

    void writeRingback(const std::string& bytes) const;
    WrittenStream written() const;
    // The recorded write stream once it has stopped growing.
    WrittenStream settledWritten() const;
    QString statusText() const;
    // Processes events until the dialog reads this text.
    bool waitForStatus(const QString& text) const;

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder recorder;
    testsupport::ScratchFolder workingFolder;
    OwnerStandIn owner;
    std::unique_ptr<UiTwoWayAudio> unit;

private:
    QString previousFolder_;
};

} // namespace liveaudio
