#pragma once

#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <atomic>
#include <memory>

#include "QuorSDK.h"
#include "interface/preview_playback/ViewPortChannelInfo.h"

class IfLivePlayback;
class UiBarCalendar;

namespace Ui {
class UiLivePlayback;
}

// The instant playback bar laid over the bottom of one live view port: it replays the last stretch of the
// port's camera through its own IfLivePlayback (begin, slower, pause, play, faster, next frame, end, a time
// slider and a label with the rate and the play time), and opens a calendar popup for choosing another hour.
// The main window owns one bar per port. Everything runs on the GUI thread but setPlayTime, which the frame
// callback thread calls. Times sent to the recorder are wall-clock seconds.
class UiLivePlayback : public QWidget {
    Q_OBJECT
public:
    UiLivePlayback(QWidget* parent, KyvPlaybackMediaCallback frameCallback, int portIndex);
    // Over a logic object of the caller's (a scripted one in tests).
    UiLivePlayback(QWidget* parent, std::unique_ptr<IfLivePlayback> playback, int portIndex);
    ~UiLivePlayback() override;
    UiLivePlayback(const UiLivePlayback&) = delete;
    UiLivePlayback& operator=(const UiLivePlayback&) = delete;

    // True when the stream opened, and when the port's camera is already being played.
    bool openChannel(ViewPortChannelInfo info);
    void closePlayback();
    void setBarGeometry(const QRect& rect);
    // A video frame's time (seconds form); any thread.
    void setPlayTime(KyvTime time);
    void setAudioEnabled(bool enabled);
    // Its sound is asked for and it plays at rate 1, so its audio may be heard; any thread.
    bool isAudible() const;
    void setWindowIndex(int portIndex);

    // A channel is open (playing or paused), so the port's live stream stays stopped.
    bool isOpen() const { return active; }
    QDateTime playTime() const { return current; }
    QDateTime rangeBegin() const { return begin; }
    QDateTime rangeEnd() const { return end; }

signals:
    void updateSliderSignal(QDateTime time);

public slots:
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveDvrConnected(QUuid recorder);
    void on_btnOpen_clicked();
    void on_btnPlay_clicked();
    void on_btnPause_clicked();
    void on_btnFast_clicked();
    void on_btnSlow_clicked();
    void on_btnNext_clicked();
    void getDateTime(QDateTime chosen);
    void onSliderChanged(int value);
    void onSliderPressed();
    void on_btnBegin_clicked();
    void on_btnEnd_clicked();
    void updateSlider(QDateTime time);

protected:
    // The local date and time playback starts from.
    virtual QDateTime now() const;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setTimeRange(const QDateTime& t, bool fromNow);
    bool startFrom(const QDateTime& t, bool fromNow);
    // Opens the played channel from the current play time to the end; false when it did not open.
    bool openStream();
    bool fillRecord(KyvPlaybackInfo& record) const;
    void updateTimeLabel();
    void pauseAt(const QDateTime& t);
    void stopPlaying();
    void closePopup();
    void placePopup();
    void clearChannel();

    Ui::UiLivePlayback* ui_;
    std::unique_ptr<IfLivePlayback> playback;
    ViewPortChannelInfo channel;
    QDateTime current;
    QDateTime begin;
    QDateTime end;
    QPointer<UiBarCalendar> popup;
    bool popupShown = false;
    int portIndex;
    bool active = false;
    bool playing = false;
    std::atomic<bool> audioEnabled{false};
};
