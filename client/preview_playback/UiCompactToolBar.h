#pragma once

#include "interface/shell/AlarmBlinkRule.h"
#include "widgets/UiToolBar.h"

#include <QTimer>

#include <array>
#include <memory>

class QAction;
class UiPushButton;
class UiToolButton;

// The one-row tool bar of the compact mode: playback or live preview, snapshot, automatic scan, full
// screen, the alarm log (its icon blinks while an alarm lasts) and one button per split layout, laid out
// right to left. It only turns clicks into signals; the main window connects the buttons and acts. The
// blink follows the common tool bar's rule: a new alarm within 2 seconds of a stop does not start it, and
// an "off" notice ends it on the normal image at the next tick. GUI thread only.
class UiCompactToolBar : public UiToolBar {
    Q_OBJECT
public:
    static constexpr int kSplitModeCount = 8;

    explicit UiCompactToolBar(QWidget* parent);
    ~UiCompactToolBar() override;

    UiToolButton* getPlaybackButton() const { return playbackButton_.get(); }
    UiToolButton* getPreviewButton() const { return previewButton_.get(); }
    UiToolButton* getSnapshotButton() const { return snapshotButton_.get(); }
    UiToolButton* getAutoScanButton() const { return autoScanButton_.get(); }
    UiToolButton* getFullScreenButton() const { return fullScreenButton_.get(); }
    UiPushButton* getAlarmButton() const { return alarmButton_.get(); }
    // The split button of a division mode, or none (mode 6 and values outside 0 to 7).
    UiToolButton* getSplitButton(int mode) const;
    QAction* getPreviewAction() const { return previewAction_; }
    QAction* getPlaybackAction() const { return playbackAction_; }
    QAction* getAutoScanAction() const { return autoScanAction_; }

signals:
    void updateDispaly(int mode);
    void startAlarmTimer();
    void stopAlarmTimer();

public slots:
    void switchDisplay();
    void previewButtonClick();
    void playbackButtonClick();
    void onRefreshAlarmTrigger(bool on);
    void onRefreshAlarmTriggerTimeout();

private:
    void makeButtons();
    void makeSplitButtons();
    void prepareAlarmBlink();
    void placeButtons();

    std::unique_ptr<UiToolButton> playbackButton_;
    std::unique_ptr<UiToolButton> previewButton_;
    std::unique_ptr<UiToolButton> snapshotButton_;
    std::unique_ptr<UiToolButton> autoScanButton_;
    std::unique_ptr<UiToolButton> fullScreenButton_;
    std::unique_ptr<UiPushButton> alarmButton_;
    std::array<std::unique_ptr<UiToolButton>, kSplitModeCount> splitButtons_;
    QAction* previewAction_ = nullptr;
    QAction* playbackAction_ = nullptr;
    QAction* autoScanAction_ = nullptr;
    QTimer blinkTimer_;
    AlarmBlinkRule blinkRule_;
};
