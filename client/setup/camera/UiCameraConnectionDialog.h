#pragma once

#include <QTimer>

#include <optional>

#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiCameraConnectionDialog;
}

// "Camera Connecting": the wait while the recorder connects an IP camera with the applied settings. It
// animates "Connecting" once a second, then shows the outcome's text with OK. Cancel while connecting tells
// the camera status page, which asks the recorder to stop. The dialog sends nothing itself; GUI thread only.
class UiCameraConnectionDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    // The recorder is busy: the operator applies again later.
    static constexpr int kServerBusy = 4001503;

    explicit UiCameraConnectionDialog(QWidget* parent);
    ~UiCameraConnectionDialog() override;
    UiCameraConnectionDialog(const UiCameraConnectionDialog&) = delete;
    UiCameraConnectionDialog& operator=(const UiCameraConnectionDialog&) = delete;

    // Cancel only, "Connecting", the timer from tick 0.
    void startConnecting();
    // From startConnecting until the outcome or a cancel.
    bool isConnecting() const { return connectTimer.isActive(); }
    // Announces the cancel only while the attempt runs: once the outcome is shown there is nothing to stop.
    void reject() override;

signals:
    void connectionCanceled();

public slots:
    void timeFunction();
    void onConnectionCompleted(int code);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showOutcome(int code);

    Ui::UiCameraConnectionDialog* form_ = nullptr;
    QTimer connectTimer;
    int tickCount = 0;
    // The code shown since the last completion; empty while idle or connecting.
    std::optional<int> outcome;
};
