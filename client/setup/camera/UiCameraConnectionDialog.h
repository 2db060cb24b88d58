#pragma once

#include <QTimer>

#include <chrono>
#include <optional>

#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiCameraConnectionDialog;
}

// "Camera Connecting": the wait while the recorder connects an IP camera with the applied settings. It
// animates "Connecting" once a second, then shows the outcome's text with OK; a recorder that sends no outcome
// within the device time-out gets the failed connection's text. Cancel while connecting tells the camera
// status page, which asks the recorder to stop. The dialog sends nothing itself; GUI thread only.
class UiCameraConnectionDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    // The recorder is busy: the operator applies again later.
    static constexpr int kServerBusy = 4001503;
    // The connection failed; also the outcome of a wait without an answer.
    static constexpr int kConnectFailed = 1000003;
    // The device time-out that the connection manager logs the recorders in with.
    static constexpr std::chrono::milliseconds kDeviceTimeout{60000};

    explicit UiCameraConnectionDialog(QWidget* parent);
    ~UiCameraConnectionDialog() override;
    UiCameraConnectionDialog(const UiCameraConnectionDialog&) = delete;
    UiCameraConnectionDialog& operator=(const UiCameraConnectionDialog&) = delete;

    // Cancel only, "Connecting", the timer from tick 0.
    void startConnecting();
    // From startConnecting until the outcome or a cancel.
    bool isConnecting() const { return connectTimer.isActive(); }
    // How long the next attempt waits for its outcome.
    void setAnswerWait(std::chrono::milliseconds wait) { answerWait = wait; }
    // Announces the cancel only while the attempt runs: once the outcome is shown there is nothing to stop.
    void reject() override;

signals:
    void connectionCanceled();

public slots:
    void timeFunction();
    void onConnectionCompleted(int code);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showOutcome(int code);

    Ui::UiCameraConnectionDialog* form_ = nullptr;
    QTimer connectTimer;
    // Ends a wait that gets no outcome.
    QTimer answerTimer;
    std::chrono::milliseconds answerWait = kDeviceTimeout;
    int tickCount = 0;
    // The code shown since the last completion; empty while idle or connecting.
    std::optional<int> outcome;
};
