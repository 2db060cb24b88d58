#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>

class QLabel;

// A small coloured message label over the main window that goes away by itself: its thread counts down
// 3-second periods and then asks the GUI thread to close the label. A new text keeps the label for one more
// full period; the same text again does not. The creator starts the thread; one message runs at a time.
class UiGlobalMessageWidget : public QThread {
    Q_OBJECT
public:
    UiGlobalMessageWidget(const QString& text, int x, int y, QWidget* parent);
    ~UiGlobalMessageWidget() override;

    // GUI thread; only while the thread runs. -1 keeps a coordinate.
    void showMessage(const QString& text, int x, int y);
    QLabel* label() const { return label_; }

signals:
    void closeWidget();

public slots:
    void closeWidgetSlot();

protected:
    void run() override;

private:
    bool sleepPeriod();

    QPointer<QLabel> label_;
    QString text_;
    // Written by the GUI thread, counted down by this thread.
    std::atomic<int> countdown_{1};
    int x_;
    int y_;
};
