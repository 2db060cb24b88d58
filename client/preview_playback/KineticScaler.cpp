/*
 * Turns mouse input on the scale or a watched object into a moving current time and paints that
 * time as an axis. Input arrives through eventFilter: a press stores the starting point, moves
 * shift the time from it, and after the release the timer carries a drag on with falling speed.
 * These steps change the time fields and request a repaint. paintEvent then lays out the ticks and
 * has reportShift compare them with the last reported state, so listeners learn of pixel shifts
 * from painting. A zoom step sets a flag that the shift calculation consumes.
 */
#include "preview_playback/KineticScaler.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kFarJumpDays = 2;
constexpr int kFarJumpMarginSeconds = 10;
constexpr int kMovesBeforeDrag = 4;
constexpr int kFastestFlick = 30;
const QColor kScalerBackground(243, 243, 243);
const QColor kTickColour(124, 124, 124);
const QColor kCentreColour(255, 0, 0);

int secondsOfDayOf(const QDateTime& time) {
    const QTime clock = time.time();
    return clock.hour() * 3600 + clock.minute() * 60 + clock.second();
}

// The % operator keeps the sign, so a time before midnight needs a day added: -600 becomes 85800,
// which is 23:50.
int wrapToDay(int seconds) {
    const int wrapped = seconds % kSecondsPerDay;
    return wrapped < 0 ? wrapped + kSecondsPerDay : wrapped;
}

} // namespace

KineticScaler::KineticScaler(QWidget* parent) : QWidget(parent) {
    qRegisterMetaType<ScaleType>("ScaleType");
    connect(&kineticTimer, &QTimer::timeout, this, &KineticScaler::onKineticTimerElapsed);
    // The scale filters its own events too, so a drag on it runs through the same code as one on
    // the watched object.
    installEventFilter(this);
}

KineticScaler::TickLayout KineticScaler::tickLayout(int secondsOfDay, int width, int scaleType) {
    const int tick = secondsPerTick(scaleType);
    const int middle = width / 2;
    TickLayout layout;
    const int remainder = secondsOfDay % tick;
    // Example: 4000 s (01:06:40), 1000 pixels, one-hour ticks. The remainder of 400 s gives offset
    // -11, phase 489 % 100 - 100 = -11 and leftTickTime 4000 - 18000 - 400 = -14400, which wraps
    // to 72000 (20:00). Five ticks further, at x 489, stands 01:00.
    layout.offset = (-kPixelsPerTick * remainder) / tick;
    layout.phase = ((middle + layout.offset) % kPixelsPerTick) - kPixelsPerTick;
    layout.leftTickTime =
        secondsOfDay - tick * (middle - layout.phase + layout.offset) / kPixelsPerTick - remainder;
    if (layout.leftTickTime < 0)
        layout.leftTickTime += kSecondsPerDay;
    return layout;
}

QString KineticScaler::tickLabel(int seconds) {
    // Painting adds ticks to the leftmost time without wrapping at midnight, so the hour is
    // reduced here: 90000 s gives 01:00:00.
    return QString::asprintf("%02d:%02d:00", (seconds / 3600) % 24, (seconds / 60) % 60);
}

void KineticScaler::setWatchedObject(QObject* object) {
    if (object == nullptr)
        return;
    // The filter that the constructor put on the scale itself must outlast a change of watched
    // object.
    if (watchedObject != nullptr && watchedObject != this)
        watchedObject->removeEventFilter(this);
    watchedObject = object;
    watchedObject->installEventFilter(this);
}

void KineticScaler::setScaleType(int type) {
    // Steps outside 0..4 are never produced; neither end is taken.
    if (type < kScaleTwoHours || type > kScaleFiveMinutes)
        return;
    markScaleChanged();
    currentScaleType = type;
    update();
}

void KineticScaler::riseScaleType() {
    if (currentScaleType >= kScaleFiveMinutes)
        return;
    markScaleChanged();
    ++currentScaleType;
    update();
    emit scaleTypeRised();
}

void KineticScaler::fallScaleType() {
    if (currentScaleType <= kScaleTwoHours)
        return;
    markScaleChanged();
    --currentScaleType;
    update();
    emit scaleTypeFell();
}

void KineticScaler::setDateTime(const QDateTime& time) {
    const QDateTime later = time.addSecs(kFarJumpMarginSeconds);
    const QDateTime earlier = time.addSecs(-kFarJumpMarginSeconds);
    // A jump of two days less ten seconds or more, either way, is announced at once instead of
    // waiting for the next paint.
    if (!(later < currentTime.addDays(kFarJumpDays)) || !(currentTime.addDays(-kFarJumpDays) < earlier))
        emit updateProgressBarItemTime(time);
    baseTime = time;
    currentTime = time;
    currentTimeT = time.toSecsSinceEpoch();
    secondsOfDay = secondsOfDayOf(time);
    update();
}

void KineticScaler::paintEvent(QPaintEvent*) {
    const TickLayout layout = tickLayout(secondsOfDay, width(), currentScaleType);
    tickPhase = layout.phase;
    leftTickTime = layout.leftTickTime;
    // Qt can merge several update requests into one paint, so several time changes can reach the
    // listeners as one shift.
    reportShift(layout.phase);

    QPixmap strip(size());
    strip.fill(kScalerBackground);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const int tick = secondsPerTick(currentScaleType);
    for (int i = 0; i <= width() / kPixelsPerTick + 1; ++i) {
        const int x = tickPhase + kPixelsPerTick * i;
        painter.setPen(kTickColour);
        painter.drawLine(x, 0, x, height());
        painter.setPen(Qt::black);
        painter.drawText(QRect(x - kPixelsPerTick / 2, 0, kPixelsPerTick, height()), Qt::AlignCenter,
                         tickLabel(leftTickTime + tick * i));
    }
    painter.setPen(kCentreColour);
    painter.drawLine(width() / 2, 0, width() / 2, height());
    painter.end();
    QPainter(this).drawPixmap(0, 0, strip);
}

void KineticScaler::reportShift(int phase) {
    const qint64 time = currentTimeT;
    const qint64 previous = previousTimeT;
    if (phase != previousPhase) {
        const int dx = shiftOnNewPhase(phase, time, previous);
        emit boundXPosChanged(currentTime, dx);
        emit updateProgressBarItemTime(currentTime);
        previousTimeT = time;
        previousPhase = phase;
        return;
    }
    const int tick = secondsPerTick(currentScaleType);
    // An unchanged phase can still hide a move by whole ticks. 7200 s forward on the one-hour
    // scale gives 2 ticks and a shift of -200, as later times move the axis left.
    const int ticks = static_cast<int>(std::floor(static_cast<double>(std::llabs(previous - time)) / tick + 0.5));
    const int shift = time < previous ? kPixelsPerTick * ticks : -kPixelsPerTick * ticks;
    previousTimeT = time;
    if (shift != 0) {
        emit boundXPosChanged(currentTime, shift);
        emit updateProgressBarItemTime(currentTime);
        previousPhase = phase;
    }
}

int KineticScaler::shiftOnNewPhase(int phase, qint64 time, qint64 previous) {
    const int tick = secondsPerTick(currentScaleType);
    const int pixel = secondsPerPixel(currentScaleType);
    const int phaseShift = phase - previousPhase;
    if (time + pixel <= previous) {
        // After a zoom the two phases belong to different scales, so the distance comes from the
        // seconds alone.
        if (takeScaleChanged())
            return static_cast<int>((previous - time) / pixel);
        // Going back moves the ticks right, so a negative phase difference means that the phase
        // wrapped, and 100 is added. On a 1000-pixel one-hour scale, 4000 s (phase -11) to 40 s
        // (phase -1) gives 10 + 0 + 100 = 110; 4000 s to 3240 s (phase -90) gives -79 + 100 + 0 =
        // 21.
        return phaseShift + (phaseShift < 0 ? kPixelsPerTick : 0) +
               kPixelsPerTick * static_cast<int>((previous - time) / tick);
    }
    if (time >= previous + pixel) {
        if (takeScaleChanged())
            return static_cast<int>((previous - time) / pixel);
        return phaseShift - (phaseShift > 0 ? kPixelsPerTick : 0) -
               kPixelsPerTick * static_cast<int>((time - previous) / tick);
    }
    // Less than a pixel's worth of time has passed. A new scale, or a new width at the same time,
    // changes the phase without moving the time. The flag is taken first so that it is cleared in
    // both cases.
    if (takeScaleChanged() || time == previous)
        return 0;
    // Even a small step can wrap the phase: going back from -1 to -100 reads as -99 but is a move
    // of 1.
    if (time < previous && phaseShift < 0)
        return phaseShift + kPixelsPerTick;
    if (time > previous && phaseShift > 0)
        return phaseShift - kPixelsPerTick;
    return phaseShift;
}

bool KineticScaler::takeScaleChanged() {
    QMutexLocker lock(&scaleChangedMutex);
    // Reading and clearing under one lock lets a mark count for one shift at most.
    const bool changed = scaleChanged;
    scaleChanged = false;
    return changed;
}

void KineticScaler::markScaleChanged() {
    QMutexLocker lock(&scaleChangedMutex);
    scaleChanged = true;
}

bool KineticScaler::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove &&
        type != QEvent::Wheel)
        return false;
    if (watchedObject == nullptr)
        return false;
    // Clicks replayed by release pass through once, recognised by address; otherwise they would be
    // swallowed and replayed again.
    if (type != QEvent::MouseMove && ignoredEvents.removeOne(event))
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        release(watched, static_cast<QMouseEvent*>(event));
        break;
    default:
        wheel(static_cast<QWheelEvent*>(event));
        break;
    }
    // True keeps the event from its target, which is why release has to replay plain clicks.
    return true;
}

void KineticScaler::press(QMouseEvent* event) {
    pressed = true;
    pressPosition = event->globalPosition().toPoint();
    // A drag is computed from these start values rather than step by step, so integer rounding
    // does not add up.
    baseTime = currentTime;
    baseSecondsOfDay = secondsOfDay;
    if (kineticTimer.isActive()) {
        stopKinetic();
        emit scrollProgressBar(currentTime);
        emit scrollEnd(0);
    }
}

void KineticScaler::move(QMouseEvent* event) {
    emit scrollStart();
    if (kinetic) {
        dragOffset = event->globalPosition().toPoint().x() - pressPosition.x();
        // Dragging 50 pixels right on the one-hour scale gives 3600 * 50 / 100 = 1800 s, so the
        // time goes back half an hour.
        const int seconds = secondsPerTick(currentScaleType) * dragOffset / kPixelsPerTick;
        secondsOfDay = wrapToDay(baseSecondsOfDay - seconds);
        currentTime = baseTime.addSecs(-seconds);
        currentTimeT = currentTime.toSecsSinceEpoch();
        update();
        emit scrollProgressBar(currentTime);
        return;
    }
    // Four moves are counted and the fifth starts the drag, so a slightly shaky click stays a
    // click. The next move then applies the whole distance since the press.
    if (moveCount < kMovesBeforeDrag) {
        ++moveCount;
        return;
    }
    moveCount = 0;
    kinetic = true;
    lastCursorX = event->globalPosition().toPoint().x();
    if (!kineticTimer.isActive())
        kineticTimer.start(kFlickIntervalMs);
}

void KineticScaler::release(QObject* watched, QMouseEvent* event) {
    pressed = false;
    moveCount = 0;
    // After a drag `kinetic` stays set, and the timer lets the axis run on.
    if (kinetic || (watched != watchedObject && qobject_cast<QPushButton*>(watched) == nullptr))
        return;
    const QPointF local = event->position();
    const QPointF global = event->globalPosition();
    auto* replayedPress =
        new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    auto* replayedRelease =
        new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // postEvent takes ownership of both events; the list holds their addresses for comparison.
    ignoredEvents.append(replayedPress);
    ignoredEvents.append(replayedRelease);
    QCoreApplication::postEvent(watched, replayedPress);
    QCoreApplication::postEvent(watched, replayedRelease);
}

void KineticScaler::wheel(QWheelEvent* event) {
    if (event->angleDelta().y() > 0) {
        if (currentScaleType < kScaleFiveMinutes)
            riseScaleType();
    } else if (currentScaleType > kScaleTwoHours) {
        fallScaleType();
    }
}

void KineticScaler::onKineticTimerElapsed() {
    if (pressed) {
        if (kinetic) {
            const int cursorX = QCursor::pos().x();
            // While the button is held, speed is the cursor's distance per timer interval; the
            // last sample before the release starts the flick.
            speed = cursorX - lastCursorX;
            lastCursorX = cursorX;
            return;
        }
        stopKinetic();
        emit scrollEnd(0);
        return;
    }
    if (!kinetic) {
        stopKinetic();
        emit scrollEnd(0);
        return;
    }
    // The capped speed loses one pixel per interval: a sample of 50 runs on as 29, 28 and so on
    // down to 0.
    int velocity = std::clamp(speed, -kFastestFlick, kFastestFlick);
    velocity += velocity > 0 ? -1 : (velocity < 0 ? 1 : 0);
    speed = velocity;
    if (velocity == 0)
        stopKinetic();
    const int seconds = secondsPerTick(currentScaleType) * velocity / kPixelsPerTick;
    stepBack(seconds);
    if (seconds != 0)
        emit scrollProgressBar(currentTime);
    else
        emit scrollEnd(0);
}

void KineticScaler::stepBack(int seconds) {
    // All three time fields must change together: painting places ticks by secondsOfDay, while
    // reportShift measures distance by currentTimeT.
    secondsOfDay = wrapToDay(secondsOfDay - seconds);
    currentTime = currentTime.addSecs(-seconds);
    currentTimeT = currentTime.toSecsSinceEpoch();
    update();
}

void KineticScaler::stopKinetic() {
    kinetic = false;
    speed = 0;
    kineticTimer.stop();
    emit kineticStop();
}
