#pragma once

#include <QFrame>
#include <QString>

#include "core/IfMonitorSetting.h"

namespace Ui {
class UiWindowTitleFrame;
}
class UiBaseWidget;
class UiDesktopControl;

// The frameless top-level window of every client instance: the product title bar above the embedded main
// window. Installed as the application's event filter, it blocks input while the main window asks for it,
// refuses stray close requests and serves Ctrl+P (screen image) and Ctrl+D (the information dialog's debug
// view). The frame on monitor 0 tells the other programs on the local channel when it is minimised or
// restored, and tells the main window which monitors show the E-Map and log windows. GUI thread only.
class UiWindowTitleFrame : public QFrame {
    Q_OBJECT
public:
    // Input modes the main window sends: 3 blocks nothing, 2 key presses, moves and wheel turns; any other
    // value also mouse-button presses and releases.
    static constexpr int kInputOpen = 3;
    static constexpr int kInputKeysBlocked = 2;

    explicit UiWindowTitleFrame(QWidget* parent = nullptr);
    ~UiWindowTitleFrame() override;

    void setMainWindow(QWidget* window);
    void setScreen(int screen);
    void setPrimaryInstance(bool primary);
    // Set before the first show when the command line gave a geometry: every show then keeps it.
    void setKeepGeometry(bool keep) { keepGeometry_ = keep; }

    bool eventFilter(QObject* object, QEvent* event) override;

    // Where Ctrl+P writes "image<n>.bmp": the client's data folder.
    static QString screenImageFolder();
    // How long Ctrl+P waits for "sync" to end.
    static constexpr int kSyncPatienceMs = 30000;

signals:
    void switchtoSetup();
    void switchComapct();
    void getCompactModeSetting();
    void sendComapctModeSetting(int setting);
    void closeMsg();
    void setIndex(int screen);
    void setEmapIndex(int monitor);
    void setEventLogIndex(int monitor);
    void setPosLogIndex(int monitor);
    void setAlarmLogIndex(int monitor);

public slots:
    void SetupBtnChecked(bool checked);
    void on_btnPower_clicked();
    void on_btnMinimize_clicked();
    void on_btnInfo_clicked();
    void on_btnClose_clicked();
    void onShowTitle(int visible);
    void setCompactModeSettingToStart(int setting);
    void closePowerDialog();
    void switchVisualSearchTitleBar();
    void switchWindowTitleBar();
    void on_btnSetup_clicked();
    void onSeteInputMode(int mode);
    void onCloseAp();

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool refusesClose(QObject* object) const;
    bool blocksInput(QEvent* event) const;
    bool handleShortcut(QEvent* event);
    void saveScreenImage();
    void sendMinimizedNotice(bool minimized) const;
    bool onFirstScreen() const;
    void setTitleButtonsVisible(bool visible);
    void retranslate();

    Ui::UiWindowTitleFrame* form_;
    UiBaseWidget* powerPopup_ = nullptr;
    UiDesktopControl* desktopControl_;
    IfMonitorSetting monitorSetting_;
    IfMonitorSetting::MonitorInfo* monitorTable_;
    int debugInformation_ = 0;
    bool keepGeometry_ = false;
    bool closeAllowed_ = false;
    bool primary_ = true;
    int inputMode_ = kInputOpen;
};
