/*
 * Sets up the instant playback bar against an emulated recorder and a scripted playback, and
 * supplies the times the tests compare with. SetUp connects the recorder first, then builds the
 * bar and drops the requests made so far. openAt drops those of its open too, so a test that uses
 * it sees just what its own steps send.
 */
#include "LivePlaybackBarFixture.h"

#include <QLabel>
#include <QPushButton>

#include "TokyoZone.h"
#include "preview_playback/UiSlider.h"

namespace liveplaybacktest {

namespace {

// 2024-03-05 00:00:00 counted as UTC.
constexpr uint32_t kMarch5 = 1709596800;

int32_t frameCallback(KyvHandle, KyvUserDefinedData, KyvFramePackageHeader*) {
    return 0;
}

} // namespace

QDateTime march5(const QTime& time) {
    return QDateTime(QDate(2024, 3, 5), time);
}

// At 10:39:07 the day is 38347 seconds old, which gives 1709596800 + 38347 = 1709635147, with no
// zone offset taken off.
uint32_t recorderSeconds(const QTime& time) {
    return kMarch5 + static_cast<uint32_t>(time.msecsSinceStartOfDay() / 1000);
}

void LivePlaybackBarFixture::SetUp() {
    ASSERT_TRUE(streamingtest::kTokyo);
    a.port = emulator.port();
    store({&a});
    ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    host.resize(800, 600);
    host.show();
    auto scripted = std::make_unique<streamingtest::ScriptedLivePlayback>(frameCallback, kPort);
    // The bar takes ownership in the next step, so this plain pointer is valid only as long as the
    // bar lives.
    script = scripted.get();
    bar = std::make_unique<PinnedLivePlayback>(&host, std::move(scripted), kPort);
    bar->setBarGeometry(QRect(0, 574, 800, 26));
    bar->show();
    script->requests.take();
}

void LivePlaybackBarFixture::TearDown() {
    // The manager waits for every playback unit before it lets A go.
    bar.reset();
    ManagerFixture::TearDown();
}

ViewPortChannelInfo LivePlaybackBarFixture::channelOf(int camera) const {
    ViewPortChannelInfo info;
    // The recorder's place in the list; SetUp stores just this one.
    info.NVR_ID = 0;
    info.NVR_CH_ID = camera;
    info.nvrUuid = a.dvrId;
    return info;
}

bool LivePlaybackBarFixture::openAt(const QTime& time) {
    bar->pinned = march5(time);
    const bool opened = bar->openChannel(channelOf(kCamera));
    script->requests.take();
    return opened;
}

QPushButton* LivePlaybackBarFixture::button(const char* name) const {
    return bar->findChild<QPushButton*>(QString::fromLatin1(name));
}

UiSlider* LivePlaybackBarFixture::slider() const {
    return bar->findChild<UiSlider*>(QStringLiteral("sliderPlay"));
}

QLabel* LivePlaybackBarFixture::timeLabel() const {
    return bar->findChild<QLabel*>(QStringLiteral("labelTime"));
}

} // namespace liveplaybacktest
