#pragma once

#include "interface/shell/AlarmBlinkRule.h"
#include "widgets/UiToolBar.h"

#include <QTimer>

#include <memory>

class QAction;
class QPushButton;
class UiPushButton;
class UiToolButton;
class UiToolMenu;

// The tool bar of the live-view page frame: enlarge, split (with the division-mode menu), auto scan, full
// screen, snapshot, bookmark, backup (with its menu) and the alarm indicator. The owner connects the
// buttons and chooses what is visible. While an alarm lasts the indicator blinks once a second between its
// normal look and its red picture; it stops on the normal look at the tick after the alarm ends, and a new
// alarm within 2 seconds of a stop (or of the construction) does not start it again. GUI thread only.
class UiCommonToolBar : public UiToolBar {
    Q_OBJECT
public:
    explicit UiCommonToolBar(QWidget* parent);
    ~UiCommonToolBar() override;

    void setEnlargeVisible(bool visible);
    void setFullScreenVisible(bool visible);
    void setAutoScanVisible(bool visible);
    void setBookmarkVisible(bool visible);
    void setBackupVisible(bool visible);
    void setAlarmVisible(bool visible);
    void setAlarmEnabled(bool enabled);

    QPushButton* getEnlargeButton() const { return enlargeButton_; }
    UiToolButton* getSplitButton() const { return splitButton_.get(); }
    UiToolButton* getSnapshotButton() const { return snapshotButton_.get(); }
    UiToolButton* getFullScreenButton() const { return fullScreenButton_.get(); }
    UiToolButton* getAutoScanButton() const { return autoScanButton_.get(); }
    UiPushButton* getAlarmButton() const { return alarmButton_.get(); }
    UiToolButton* getBookmarkButton() const { return bookmarkButton_.get(); }
    UiToolButton* getBackupButton() const { return backupButton_.get(); }
    UiToolMenu* getSplitMenu() const { return splitMenu_; }
    UiToolMenu* getBackupMenu() const { return backupMenu_; }

signals:
    void sendSwitchViewMode(int mode);
    void sendFactoryMode();
    void startAlarmTimer();
    void stopAlarmTimer();
    void openManualBackup();
    void openSavetide();

public slots:
    void onRefreshAlarmTrigger(bool alarm);
    void onRefreshAlarmTriggerTimeout();
    void onSplit1ActionTriggered();
    void onSplit4ActionTriggered();
    void onSplit9ActionTriggered();
    void onSplit16ActionTriggered();
    void onSplit8ActionTriggered();
    void onSplit13ActionTriggered();
    void onSplit36ActionTriggered();

private:
    void makeButtons();
    void makeSplitMenu();
    void makeBackupMenu();
    void prepareAlarmIndicator();
    void placeButtons();

    UiToolMenu* splitMenu_ = nullptr;
    UiToolMenu* backupMenu_ = nullptr;
    QPushButton* enlargeButton_ = nullptr;
    std::unique_ptr<UiToolButton> splitButton_;
    std::unique_ptr<UiToolButton> snapshotButton_;
    std::unique_ptr<UiToolButton> fullScreenButton_;
    std::unique_ptr<UiToolButton> autoScanButton_;
    std::unique_ptr<UiPushButton> alarmButton_;
    std::unique_ptr<UiToolButton> bookmarkButton_;
    std::unique_ptr<UiToolButton> backupButton_;
    QAction* splitAction_ = nullptr;
    QAction* split1Action_ = nullptr;
    QAction* split4Action_ = nullptr;
    QAction* split9Action_ = nullptr;
    QAction* split16Action_ = nullptr;
    QAction* split8Action_ = nullptr;
    QAction* split13Action_ = nullptr;
    QAction* split36Action_ = nullptr;
    QAction* resetAction_ = nullptr;
    QAction* manualBackupAction_ = nullptr;
    QAction* backupScheduleAction_ = nullptr;
    QAction* enlargeAction_ = nullptr;
    QAction* snapshotAction_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QAction* autoScanAction_ = nullptr;
    QAction* alarmAction_ = nullptr;
    QAction* bookmarkAction_ = nullptr;
    QAction* backupAction_ = nullptr;
    QTimer alarmTimer_;
    AlarmBlinkRule blinkRule_;
};
