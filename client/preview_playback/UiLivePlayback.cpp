/*
 * Plays back one recorder channel over a time range of at most an hour, with a slider, buttons and
 * a calendar popup to move in it. Opening a channel or choosing a time sets begin, end and
 * current, opens the stream from current to end and starts it. Play times come back through a
 * queued signal that moves the slider. The channel, active, playing and current outlast a lost
 * connection, so that a reconnect can carry on from the same position.
 */
#include "preview_playback/UiLivePlayback.h"

#include "core/SettingUtility.h"
#include "interface/preview_playback/common/IfLivePlayback.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "preview_playback/UiBarCalendar.h"
#include "ui_UiLivePlayback.h"

#include <QDir>
#include <QtDebug>

#include <algorithm>

#include <cstring>

namespace {

constexpr qint64 kLiveRecentSeconds = 120;
constexpr qint64 kHourSeconds = 3600;
constexpr int kSliderSteps = 1000;
constexpr int kSliderWidth = 512;
constexpr int kButtonsWidth = 256;
constexpr int kLiveGopCount = 10;
constexpr uint32_t kPlayFlags = 2567;
const char* const kFolderName = "temp/";
const char* const kFillImage = "./images/liveplayback/slider-full.png";

// 14:37:25 becomes 14:00:00.
QDateTime startOfHour(const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), 0));
}

KyvTime recorderTime(const QDateTime& local) {
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(WallClockSeconds::fromLocal(local)), 0};
}

// In the data folder: an installed program may not write into its own folder, the working folder.
QString temporaryFolder() {
    return getDataPath() + QString::fromLatin1(kFolderName);
}

} // namespace

UiLivePlayback::UiLivePlayback(QWidget* parent, KyvPlaybackMediaCallback frameCallback, int portIndex)
    : UiLivePlayback(parent, std::make_unique<IfLivePlayback>(frameCallback, portIndex), portIndex) {}

// In this constructor's body the name playback means the parameter, already moved from; code that
// needs the stream has to go through this or a method.
UiLivePlayback::UiLivePlayback(QWidget* parent, std::unique_ptr<IfLivePlayback> playback, int portIndex)
    : QWidget(parent), ui_(new Ui::UiLivePlayback), playback(std::move(playback)), portIndex(portIndex) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    ui_->sliderPlay->setBackgroundImage(QString::fromLatin1(kFillImage));
    connect(ui_->sliderPlay, &QSlider::valueChanged, this, &UiLivePlayback::onSliderChanged);
    connect(ui_->sliderPlay, &QSlider::sliderPressed, this, &UiLivePlayback::onSliderPressed);
    // Queued, so updateSlider runs from the widget's own event loop whichever thread calls
    // setPlayTime.
    connect(this, &UiLivePlayback::updateSliderSignal, this, &UiLivePlayback::updateSlider, Qt::QueuedConnection);
    setTimeRange(QDateTime::currentDateTime(), true);
    clearChannel();
}

UiLivePlayback::~UiLivePlayback() {
    playback->close();
    // The popup is created with the bar's parent as its parent, so destroying the bar would not
    // take it along.
    closePopup();
    clearChannel();
    delete ui_;
}

QDateTime UiLivePlayback::now() const {
    return QDateTime::currentDateTime();
}

bool UiLivePlayback::openChannel(ViewPortChannelInfo info) {
    if (!channel.nvrUuid.isNull()) {
        // Asking for the channel already held keeps its position and play state instead of
        // starting again.
        if (info.nvrUuid == channel.nvrUuid && info.NVR_CH_ID == channel.NVR_CH_ID) {
            return true;
        }
        playback->close();
        closePopup();
        active = false;
        clearChannel();
    }
    channel = info;
    // Set before the stream is opened and kept if that fails, so a later connect notice for this
    // recorder tries again.
    active = true;
    return startFrom(now(), true);
}

void UiLivePlayback::closePlayback() {
    playback->close();
    closePopup();
    active = false;
    clearChannel();
}

// A null recorder id stands for no channel; openChannel and both connection notices test for it.
void UiLivePlayback::clearChannel() {
    channel = ViewPortChannelInfo{};
}

// From now, at 14:37:25, the range is 14:00:00 to 14:37:25 and play starts at 14:35:25; at
// 14:01:00 it starts at 14:00:00, as current may not precede begin. For a chosen time such as
// 09:20 the range is 09:00 to 10:00, played from 09:00.
void UiLivePlayback::setTimeRange(const QDateTime& t, bool fromNow) {
    begin = startOfHour(t);
    if (fromNow) {
        end = t;
        current = std::max(t.addSecs(-kLiveRecentSeconds), begin);
    } else {
        current = begin;
        end = begin.addSecs(kHourSeconds);
    }
    updateSlider(current);
}

bool UiLivePlayback::startFrom(const QDateTime& t, bool fromNow) {
    // The folder has to exist before the stream is opened with its path.
    QDir().mkpath(temporaryFolder());
    setTimeRange(t, fromNow);
    const bool opened = openStream();
    ui_->btnPlay->setDown(true);
    playback->forward();
    // Set whether or not the stream opened, so a reconnect also starts playing.
    playing = true;
    return opened;
}

bool UiLivePlayback::openStream() {
    KyvPlaybackInfo record{};
    return fillRecord(record) && playback->open(channel.NVR_ID, &record) == 1;
}

// Expects a zeroed record: the path is copied without its terminator, and the zeros behind it end
// the string. The length counts UTF-8 bytes, so a folder name outside ASCII takes more than its
// number of characters.
bool UiLivePlayback::fillRecord(KyvPlaybackInfo& record) const {
    const QByteArray folder = temporaryFolder().toUtf8();
    // The record's path holds 255 bytes and the terminator; a cut path would name another folder.
    if (folder.size() >= static_cast<qsizetype>(sizeof(record.path))) {
        qWarning("Instant playback not opened: the temporary folder path has %lld bytes, more than %zu",
                 static_cast<long long>(folder.size()), sizeof(record.path) - 1);
        return false;
    }
    record.cameraId = channel.NVR_CH_ID;
    std::memcpy(record.path, folder.constData(), static_cast<size_t>(folder.size()));
    // Taken from current, not begin, so reopening after a reconnect resumes where the slider
    // stood.
    record.beginTime = recorderTime(current);
    record.endTime = recorderTime(end);
    record.gopCount = kLiveGopCount;
    // The window index itself travels in this field; it is a number and must not be followed as a
    // pointer.
    record.userData = reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(portIndex));
    record.flags = kPlayFlags;
    return true;
}

// Parts drop out as the bar narrows: at 500 pixels the slider is gone but the buttons remain, and
// at 256 those four go too. The label shows if it fits beside the 256 pixels reserved for buttons.
// An open popup is moved along, since its place depends on the bar's.
void UiLivePlayback::setBarGeometry(const QRect& rect) {
    setGeometry(rect);
    const int width = rect.width();
    ui_->sliderPlay->setVisible(width > kSliderWidth);
    // The label's fixed width, known before the first layout.
    ui_->labelTime->setVisible(ui_->labelTime->minimumWidth() < width - kButtonsWidth);
    for (QWidget* button : {ui_->btnBegin, ui_->btnEnd, ui_->btnNext, ui_->btnOpen}) {
        button->setVisible(width > kButtonsWidth);
    }
    const QSizePolicy::Policy horizontal = width > kSliderWidth ? QSizePolicy::Maximum : QSizePolicy::Expanding;
    ui_->widgetBtnBase->setSizePolicy(horizontal, QSizePolicy::Minimum);
    if (popup != nullptr && popupShown) {
        placePopup();
    }
}

void UiLivePlayback::setPlayTime(KyvTime time) {
    emit updateSliderSignal(WallClockSeconds::toLocal(time.high));
}

void UiLivePlayback::setAudioEnabled(bool enabled) {
    audioEnabled = enabled;
    if (enabled) {
        playback->startAudio();
    } else {
        playback->stopAudio();
    }
}

// Audible only at exactly normal speed, even with audio enabled.
bool UiLivePlayback::isAudible() const {
    return audioEnabled && playback->getSpeedRate() == 1.0F;
}

void UiLivePlayback::setWindowIndex(int index) {
    portIndex = index;
    playback->setUserDefinedData(index);
}

// Only the stream is closed; the rest of the state is left for onReceiveDvrConnected to resume
// from.
void UiLivePlayback::onReceiveDvrDisconnected(QUuid recorder) {
    if (!recorder.isNull() && recorder == channel.nvrUuid) {
        playback->closeIfOpen();
    }
}

void UiLivePlayback::onReceiveDvrConnected(QUuid recorder) {
    if (recorder.isNull() || recorder != channel.nvrUuid || !active) {
        return;
    }
    openStream();
    // A stream that was paused when the connection was lost is reopened but not started.
    if (playing) {
        playback->forward();
    }
}

void UiLivePlayback::on_btnOpen_clicked() {
    ui_->btnPlay->setDown(false);
    // Pauses without clearing playing, unlike stopPlaying, so opening the calendar does not change
    // what a reconnect does.
    playback->pause();
    if (popup == nullptr) {
        popup = new UiBarCalendar(current, parentWidget(), true);
        popup->resize(popup->minimumSizeHint());
        popup->setFocus();
        popup->setRecordDaySource(playback.get(), UiBarCalendar::kLivePlaybackMode);
        connect(popup, &UiBarCalendar::setCurrentDateTime, this, &UiLivePlayback::getDateTime);
    }
    if (popupShown) {
        popup->hide();
    } else {
        placePopup();
        popup->show();
    }
    popupShown = popup->isVisible();
}

void UiLivePlayback::placePopup() {
    const QPoint above(x(), y() - popup->minimumSizeHint().height());
    if (popup->pos() != above) {
        popup->move(above);
    }
}

// Dropping the pointer makes the next click on the open button build a new calendar, starting from
// the current time of that moment.
void UiLivePlayback::closePopup() {
    if (popup != nullptr) {
        popup->close();
    }
    popup = nullptr;
    popupShown = false;
}

void UiLivePlayback::on_btnPlay_clicked() {
    ui_->btnPlay->setDown(true);
    playback->forward();
    playing = true;
}

void UiLivePlayback::on_btnPause_clicked() {
    stopPlaying();
}

void UiLivePlayback::stopPlaying() {
    ui_->btnPlay->setDown(false);
    playback->pause();
    playing = false;
}

void UiLivePlayback::on_btnFast_clicked() {
    playback->setSpeedUp();
    updateTimeLabel();
}

void UiLivePlayback::on_btnSlow_clicked() {
    playback->setSpeedDown();
    updateTimeLabel();
}

void UiLivePlayback::on_btnNext_clicked() {
    ui_->btnPlay->setDown(false);
    playback->nextFrame();
}

// The old stream is closed before startFrom opens one for the chosen hour.
void UiLivePlayback::getDateTime(QDateTime chosen) {
    playback->close();
    closePopup();
    startFrom(chosen, false);
}

void UiLivePlayback::onSliderChanged(int value) {
    const qint64 range = begin.secsTo(end);
    // The slider value is in thousandths of the range: 250 in a full hour from 14:00:00 is 900
    // seconds, so 14:15:00. One step there is 3.6 seconds, cut to whole seconds.
    current = begin.addSecs(range * value / kSliderSteps);
    playback->seek(recorderTime(current));
}

// Play stops when the slider is taken and does not resume on release; the operator has to press
// play.
void UiLivePlayback::onSliderPressed() {
    if (playing) {
        stopPlaying();
    }
}

void UiLivePlayback::on_btnBegin_clicked() {
    pauseAt(begin);
}

void UiLivePlayback::on_btnEnd_clicked() {
    pauseAt(end);
}

// Leaves playback paused at the range's edge, and clearing playing keeps a reconnect from starting
// it.
void UiLivePlayback::pauseAt(const QDateTime& t) {
    current = t;
    ui_->btnPlay->setDown(false);
    playback->pause();
    playback->seek(recorderTime(current));
    updateSlider(current);
    playing = false;
}

void UiLivePlayback::updateSlider(QDateTime time) {
    current = time;
    const qint64 range = begin.secsTo(end);
    // An empty range (opened in the first second of an hour) has nothing to divide.
    const qint64 position = range > 0 ? begin.secsTo(time) * kSliderSteps / range : 0;
    ui_->sliderPlay->setSliderPosition(static_cast<int>(position));
    updateTimeLabel();
}

void UiLivePlayback::updateTimeLabel() {
    const float rate = playback->getSpeedRate();
    const QString clock = current.toString(QStringLiteral("hh:mm:ss"));
    // Rate 2 reads "x2 14:15:00" and rate 0.5 reads "x1/2 14:15:00".
    if (rate >= 1.0F) {
        ui_->labelTime->setText(QStringLiteral("x%1 %2").arg(rate).arg(clock));
    } else {
        ui_->labelTime->setText(QStringLiteral("x1/%1 %2").arg(1.0F / rate).arg(clock));
    }
}

void UiLivePlayback::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (popup != nullptr && popupShown) {
        popup->show();
    }
}

// popupShown is left alone, so showEvent can bring back a calendar that was open when the bar was
// hidden.
void UiLivePlayback::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (popup != nullptr) {
        popup->hide();
    }
}
