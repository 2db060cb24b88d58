/*
 * Turns press, release and move requests into Qt mouse events for the window under a screen point.
 * The public calls go through buttonDown(), buttonUp() or moveTo() into send(), which queues
 * deliver() on the application object's thread. The held buttons are tracked as a bit mask on the
 * calling side.
 */
#include "AutoTestInput.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

Qt::MouseButton qtButton(int held) {
    switch (held) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::RightButton;
    default:
        return Qt::MiddleButton;
    }
}

// Translates the mask bit by bit: 3 is 1 + 2 and gives left and right together.
Qt::MouseButtons qtButtons(int held) {
    Qt::MouseButtons buttons;
    for (int bit : {1, 2, 4}) {
        if ((held & bit) != 0) {
            buttons |= qtButton(bit);
        }
    }
    return buttons;
}

// GUI thread: the event goes to the window, which hands it to the widget under the point as real input.
void deliver(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global) {
    // The cursor moves first, so a handler that asks QCursor::pos() sees the same point as the
    // event.
    QCursor::setPos(global);
    QWidget* topLevel = QApplication::topLevelAt(global);
    QWindow* window = topLevel != nullptr ? topLevel->window()->windowHandle() : nullptr;
    // With no window of this application at the point, the cursor has moved but no event is sent.
    if (window == nullptr) {
        return;
    }
    QMouseEvent event(type, window->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons,
                      QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

void AutoTestInput::setScreenSize(qint32 width, qint32 height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void AutoTestInput::moveTo(int x, int y) {
    send(QEvent::MouseMove, HeldButton(0), x, y);
}

void AutoTestInput::leftDown(int x, int y) {
    buttonDown(leftHeld, x, y);
}

void AutoTestInput::leftUp(int x, int y) {
    buttonUp(leftHeld, x, y);
}

void AutoTestInput::rightDown(int x, int y) {
    buttonDown(rightHeld, x, y);
}

void AutoTestInput::rightUp(int x, int y) {
    buttonUp(rightHeld, x, y);
}

void AutoTestInput::middleDown(int x, int y) {
    buttonDown(middleHeld, x, y);
}

void AutoTestInput::middleUp(int x, int y) {
    buttonUp(middleHeld, x, y);
}

void AutoTestInput::move(int x, int y) {
    moveTo(x, y);
}

// A second press of a button still held is preceded by a release and a 100 ms pause, so the
// receiver sees two separate presses.
void AutoTestInput::buttonDown(HeldButton button, int x, int y) {
    if ((heldButtons_ & button) != 0) {
        heldButtons_ &= ~button;
        send(QEvent::MouseButtonRelease, button, x, y);
        QThread::msleep(100);
    }
    moveTo(x, y);
    heldButtons_ |= button;
    send(QEvent::MouseButtonPress, button, x, y);
}

void AutoTestInput::buttonUp(HeldButton button, int x, int y) {
    moveTo(x, y);
    // Cleared before sending, because Qt leaves the released button out of a release event's
    // buttons(); a press, in turn, includes its own button.
    heldButtons_ &= ~button;
    send(QEvent::MouseButtonRelease, button, x, y);
}

void AutoTestInput::send(int type, HeldButton button, int x, int y) {
    const auto eventType = static_cast<QEvent::Type>(type);
    const Qt::MouseButton qtPressed = eventType == QEvent::MouseMove ? Qt::NoButton : qtButton(button);
    // Taken on the calling thread and copied into the queued call, so later presses cannot change
    // what this event reports.
    const Qt::MouseButtons held = qtButtons(heldButtons_);
    QMetaObject::invokeMethod(
        qApp, [eventType, qtPressed, held, x, y] { deliver(eventType, qtPressed, held, QPoint(x, y)); },
        Qt::QueuedConnection);
}
