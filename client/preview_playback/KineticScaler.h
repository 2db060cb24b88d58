#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "preview_playback/ScaleType.h"

class QMouseEvent;
class QWheelEvent;

// The time scale of the playback time line and the time axis of all its rows: ticks every 100 pixels
// labelled with their time of day, a red line at the current time in the middle. The operator drags the
// scale or the watched row viewport to move the time, flicks it to let it run on and slow down, and zooms
// with the wheel; every movement of the axis is reported in pixels and as the new current time.
class KineticScaler : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFlickIntervalMs = 30;

    // Where the ticks lie for a time of day on a strip of that width.
    struct TickLayout {
        // x of the first tick, -100..-1; the others follow every 100 pixels.
        int phase = 0;
        // x of the tick before the current time, relative to the middle.
        int offset = 0;
        // Seconds of the day at the first tick.
        int leftTickTime = 0;
    };

    explicit KineticScaler(QWidget* parent);

    static TickLayout tickLayout(int secondsOfDay, int width, int scaleType);
    // "hh:mm:00" of a second of the day.
    static QString tickLabel(int seconds);

    void setWatchedObject(QObject* object);
    int scaleType() const { return currentScaleType; }
    void setScaleType(int type);
    void riseScaleType();
    void fallScaleType();
    void setDateTime(const QDateTime& time);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void kineticStop();
    void scaleTypeRised();
    void scaleTypeFell();
    void scrollStart();
    void scrollProgressBar(QDateTime time);
    void scrollEnd(int value);
    void updateProgressBarItemTime(QDateTime time);
    void boundXPosChanged(QDateTime time, int dx);

public slots:
    void onKineticTimerElapsed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void press(QMouseEvent* event);
    void move(QMouseEvent* event);
    void release(QObject* watched, QMouseEvent* event);
    void wheel(QWheelEvent* event);
    void stopKinetic();
    void stepBack(int seconds);
    void reportShift(int phase);
    int shiftOnNewPhase(int phase, qint64 time, qint64 previous);
    bool takeScaleChanged();
    void markScaleChanged();

    QObject* watchedObject = nullptr;
    bool pressed = false;
    QPoint pressPosition;
    bool kinetic = false;
    int lastCursorX = 0;
    int speed = 0;
    int dragOffset = 0;
    int moveCount = 0;
    QTimer kineticTimer{this};
    QList<QEvent*> ignoredEvents;
    int currentScaleType = kScaleTwoHours;
    QDateTime currentTime;
    qint64 currentTimeT = 0;
    int secondsOfDay = 0;
    QDateTime baseTime;
    int baseSecondsOfDay = 0;
    int tickPhase = 0;
    int previousPhase = 0;
    qint64 previousTimeT = 0;
    int leftTickTime = 0;
    bool scaleChanged = false;
    QMutex scaleChangedMutex;
};
