/*
 * Puts a playback bar into a shown window and writes the bar's signals as strings into one list,
 * in the order they are emitted. A test acts on the bar or its buttons and then reads that list
 * with takeEmitted, which also empties it. The bar gets neither a search callback nor a playback
 * control, so what it does here comes from the bar itself. The window owns the bar and goes first
 * in TearDown; deletions still posted run before the base fixture is torn down.
 */
#include "PlaybackBarFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace playbackbartest {

void PlaybackBarFixture::SetUp() {
    store({});
    ASSERT_NE(start(), nullptr);
    window = std::make_unique<QWidget>();
    window->resize(1000, 400);
    bar = new UiPlaybackBar(window.get(), nullptr, nullptr);
    bar->setGeometry(0, kBarTop, 1000, 150);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // Makes one slot per signal name. The inner lambda keeps just the pointer, which is fine for
    // the string literals passed below, as they last for the whole program. Using bar as the
    // context ends each connection with the bar.
    const auto note = [this](const char* name) { return [this, name] { emitted.emplace_back(name); }; };
    QObject::connect(bar, &UiPlaybackBar::previous_clicked, bar, note("previous_clicked"));
    QObject::connect(bar, &UiPlaybackBar::slower_clicked, bar, note("slower_clicked"));
    QObject::connect(bar, &UiPlaybackBar::rewind_clicked, bar, note("rewind_clicked"));
    QObject::connect(bar, &UiPlaybackBar::pause_clicked, bar, note("pause_clicked"));
    QObject::connect(bar, &UiPlaybackBar::play_clicked, bar, note("play_clicked"));
    QObject::connect(bar, &UiPlaybackBar::faster_clicked, bar, note("faster_clicked"));
    QObject::connect(bar, &UiPlaybackBar::next_clicked, bar, note("next_clicked"));
    QObject::connect(bar, &UiPlaybackBar::scrollStart, bar, note("scrollStart"));
    QObject::connect(bar, &UiPlaybackBar::scrollProgressBar, bar, [this](const QDateTime& time) {
        emitted.push_back("scrollProgressBar " + time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    });
    QObject::connect(bar, &UiPlaybackBar::scrollEnd, bar,
            [this](int playType) { emitted.push_back("scrollEnd " + std::to_string(playType)); });
    QObject::connect(bar, &UiPlaybackBar::progressBarMinimize, bar,
            [this](bool minimized) { emitted.push_back(minimized ? "minimize" : "restore"); });
}

void PlaybackBarFixture::TearDown() {
    window.reset();
    runDeferredDeletes();
    ManagerFixture::TearDown();
}

QPushButton* PlaybackBarFixture::button(const char* name) const {
    return bar->findChild<QPushButton*>(QString::fromLatin1(name));
}

std::vector<std::string> PlaybackBarFixture::takeEmitted() {
    // The exchange leaves an empty list behind, so the next check sees new signals alone.
    return std::exchange(emitted, {});
}

void PlaybackBarFixture::runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<ProgressBarInfo> PlaybackBarFixture::rows(int count) {
    QList<ProgressBarInfo> list;
    // One fresh id is shared by the whole list: the rows belong to a single recorder, which the
    // empty store cannot know.
    const QUuid unknown = QUuid::createUuid();
    for (int camera = 0; camera < count; ++camera) {
        ProgressBarInfo row;
        row.NVR_ID = 0;
        row.NVR_CH_ID = camera;
        row.nvrUuid = unknown;
        row.title = QStringLiteral("Camera %1").arg(camera + 1);
        list.append(row);
    }
    return list;
}

} // namespace playbackbartest
