#pragma once

#include <QTimer>

#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiAlarmActionTestEmailDialog;
}

// The wait while the recorder sends a test e-mail: "Testing" gains a dot a second, starting again every ten,
// until the page passes on a result code, whose text is then shown, or until 40 seconds have gone ("Test
// time out"). OK appears once the test is over. The alarm rule page owns one and drives it. GUI thread
// only.
class UiAlarmActionTestEmailDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTickMilliseconds = 1000;
    static constexpr int kTimeOutTicks = 40;

    explicit UiAlarmActionTestEmailDialog(QWidget* parent = nullptr);
    ~UiAlarmActionTestEmailDialog() override;

    // Starts the wait from its first tick.
    void startTest();
    // The timer of the wait; it runs while the test does.
    const QTimer& waitTimer() const { return timer_; }

    // Closes the dialog; the wait ends with it.
    void accept() override;

signals:
    // The operator closed the dialog with OK.
    void emailTestCanceled();

public slots:
    // One second of the wait; nothing once the wait is over.
    void timeFunction();
    // Shows the text of the result code and ends the wait; a later result replaces an earlier one.
    void onEmailTestCompleted(int code);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void finish(const QString& text);

    Ui::UiAlarmActionTestEmailDialog* form_;
    QTimer timer_;
    int ticks_ = 0;
};
