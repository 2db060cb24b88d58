#pragma once

#include "AutoTestInput.h"
#include "UiSocketThread.h"

#include <QMutex>
#include <QPoint>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QEvent;
class QWheelEvent;
class QWidget;

// Remote control for automated tests: as the application's event filter it sends the operator's input as
// text lines to the test tools on the auto-test port, and on its own thread it plays back the scripts they
// send.
class UiForAutoTest : public QThread {
    Q_OBJECT
public:
    UiForAutoTest(int screen, QObject* parent = nullptr);
    // Stops the replay at its next step or sleep and the port, and waits for both threads.
    ~UiForAutoTest() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void recordAction(const QString& name, int x, int y, bool dropRepeats);
    void recordKey(const QString& name, int keyCode, const QString& text, Qt::KeyboardModifiers modifiers);
    void playLine(const QString& line);

signals:
    void sendEvent(QObject* receiver, QEvent* event);
    void sendEventAndWait(QObject* receiver, QEvent* event);

public slots:
    void onSendEvent(QObject* receiver, QEvent* event);

protected:
    void run() override;

private:
    void recordMouse(QObject* watched, QEvent* event);
    void recordWheel(QEvent* event);
    void recordDrag(QObject* watched, QEvent* event);
    void recordKeyPress(QObject* watched, QEvent* event);
    bool takeScript(QString& script);
    // False when the stop came during the sleep.
    bool sleepUnlessStopped(int milliseconds);
    bool stopRequested();
    void playButton(const QString& button, const QString& action, int x, int y);
    void playWheel(const QString& direction, int x, int y);
    void playKey(const QString& code, bool codeIsNumber, int keyCode);
    void playDragDrop(const QStringList& parts, int x, int y);
    void playContextMenu(int x, int y);
    QWidget* widgetAt(int x, int y, QPoint& local);
    void deliverWheel(QWidget* receiver, QWheelEvent* wheel);
    QWidget* onGuiThread(const std::function<QWidget*()>& find);

    UiSocketThread socketThread_;
    AutoTestInput input_;
    QMutex scriptMutex_;
    QStringList scriptQueue_;
    QString lastLine_;
    std::atomic<int> delay_{100};
    bool onKeyboard_ = false;
    QMutex stopMutex_;
    QWaitCondition stopWake_;
    bool stop_ = false;
};
