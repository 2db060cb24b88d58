/*
 * Records the operator's input as text lines and replays scripts of such actions. Recording runs
 * on the GUI thread: eventFilter() sorts the events, and the record methods format lines for
 * socketThread_. Replay runs in run() on this object's own thread: it takes scripts from the
 * queue, and playLine() picks a play method for each line. Those act through input_ or through the
 * two signals, which bring onSendEvent() to the GUI thread. scriptMutex_ guards the queue and
 * stopMutex_ the stop flag.
 */
#include "UiForAutoTest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include <pthread.h>
#include <sched.h>

namespace {

// Other buttons give an empty string; recordMouse() then builds a name that starts with a space
// and drops it.
QString buttonName(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("Left");
    case Qt::RightButton:
        return QStringLiteral("Right");
    case Qt::MiddleButton:
        return QStringLiteral("Middle");
    default:
        return {};
    }
}

// Left, else right, else middle of the held buttons; none: an empty name.
QString heldButtonName(Qt::MouseButtons buttons) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons.testFlag(button)) {
            return buttonName(button);
        }
    }
    return {};
}

// Starts with the object itself and climbs its parents. The class is matched by name, so its
// header is not needed here.
bool isUnderKeyboard(QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (object->inherits("UiKeyboard")) {
            return true;
        }
    }
    return false;
}

// Typing into a password field must not go out as text.
bool focusHidesTyping() {
    const auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

// Without the right to it the scheduler refuses, which leaves the GUI thread as it was.
void tryRaisingThisThreadsPriority() {
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_max(SCHED_RR);
    pthread_setschedparam(pthread_self(), SCHED_RR, &parameter);
}

} // namespace

UiForAutoTest::UiForAutoTest(int screen, QObject* parent) : QThread(parent) {
    // The queue is handed over before listening starts, so it is in place when the first script
    // arrives.
    socketThread_.setScriptQueue(&scriptQueue_, &scriptMutex_);
    socketThread_.startListening();
    // This object lives on the thread that built it while run() emits from another, so both
    // connections carry the call over to the GUI thread. The blocking one must not be emitted from
    // the GUI thread itself, which would then wait for itself forever.
    connect(this, &UiForAutoTest::sendEvent, this, &UiForAutoTest::onSendEvent, Qt::QueuedConnection);
    connect(this, &UiForAutoTest::sendEventAndWait, this, &UiForAutoTest::onSendEvent,
            Qt::BlockingQueuedConnection);
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A screen number outside the list leaves input_ with its default size of 1 by 1.
    if (screen >= 0 && screen < screens.size()) {
        const QRect geometry = screens.at(screen)->geometry();
        // QRect's right() is left + width - 1, so 1 is added back: from 0 to 1919 makes 1920.
        input_.setScreenSize(geometry.right() - geometry.left() + 1, geometry.bottom() - geometry.top() + 1);
    }
    tryRaisingThisThreadsPriority();
    // The replay thread inherits the scheduling of the thread that starts it, so the attempt to
    // raise that comes first.
    start(QThread::InheritPriority);
}

UiForAutoTest::~UiForAutoTest() {
    {
        QMutexLocker lock(&stopMutex_);
        // Set under the mutex the sleeper holds while it checks the flag, so the wake cannot fall
        // between its check and its wait.
        stop_ = true;
        stopWake_.wakeAll();
    }
    // The replay may be waiting for this thread to deliver an event.
    while (!wait(10)) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    // Runs the queued calls the replay left behind when it ended: onSendEvent() is what deletes
    // the events they carry.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool UiForAutoTest::eventFilter(QObject* watched, QEvent* event) {
    // Qt shows input to the window first and then to the widget; the widget's is the one to record.
    if (watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            recordMouse(watched, event);
            break;
        case QEvent::Wheel:
            recordWheel(event);
            break;
        case QEvent::DragEnter:
        case QEvent::Drop:
            recordDrag(watched, event);
            break;
        case QEvent::KeyPress:
            recordKeyPress(watched, event);
            break;
        default:
            break;
        }
    }
    // The base class returns false, so recording does not keep an event from its receiver.
    return QObject::eventFilter(watched, event);
}

void UiForAutoTest::recordMouse(QObject* watched, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    QString name;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Holds until the next press: after a press on the on-screen keyboard, recordKeyPress()
        // stays silent until the mouse goes down somewhere else.
        onKeyboard_ = isUnderKeyboard(watched);
        name = buttonName(mouse->button()) + QStringLiteral(" Press");
        break;
    case QEvent::MouseButtonRelease:
        name = buttonName(mouse->button()) + QStringLiteral(" Release");
        break;
    case QEvent::MouseButtonDblClick:
        name = buttonName(mouse->button()) + QStringLiteral(" DClick");
        break;
    default:
        name = heldButtonName(mouse->buttons()) + QStringLiteral(" Move");
        break;
    }
    // A leading space means that no named button took part. A move with nothing held becomes "
    // Move" and is left out, while a drag with the left button becomes "Left Move".
    if (!name.startsWith(QLatin1Char(' '))) {
        recordAction(name, global.x(), global.y(), true);
    }
}

void UiForAutoTest::recordWheel(QEvent* event) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint angle = wheel->angleDelta();
    // The vertical axis wins when both have turned. An angle of (120, 0) is "Wheel Left", (120,
    // -120) is "Wheel Backward".
    const bool horizontal = angle.x() != 0 && angle.y() == 0;
    const int delta = horizontal ? angle.x() : angle.y();
    QString name;
    if (delta > 0) {
        name = horizontal ? QStringLiteral("Wheel Left") : QStringLiteral("Wheel Forward");
    } else {
        name = horizontal ? QStringLiteral("Wheel Right") : QStringLiteral("Wheel Backward");
    }
    const QPoint global = wheel->globalPosition().toPoint();
    // Repeats are kept, because equal lines at one spot are separate turns of the wheel.
    recordAction(name, global.x(), global.y(), false);
}

void UiForAutoTest::recordDrag(QObject* watched, QEvent* event) {
    // Holds for both types: QDragEnterEvent derives from QDropEvent by way of QDragMoveEvent.
    const auto* drop = static_cast<QDropEvent*>(event);
    const QString button = heldButtonName(drop->buttons());
    if (button.isEmpty()) {
        return;
    }
    // The event's position is relative to the watched widget, and eventFilter() has already made
    // sure that it is one.
    const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(drop->position().toPoint());
    const QString name = button + (event->type() == QEvent::DragEnter ? QStringLiteral(" Drag Enter")
                                                                      : QStringLiteral(" Drop"));
    recordAction(name, global.x(), global.y(), true);
}

void UiForAutoTest::recordKeyPress(QObject* watched, QEvent* event) {
    // A key the focus widget leaves goes on to its parents: one line per key.
    QWidget* focus = QApplication::focusWidget();
    if (onKeyboard_ || (focus != nullptr && watched != focus) || focusHidesTyping()) {
        return;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    recordKey(QStringLiteral("Key Press"), key->key(), key->text(), key->modifiers());
}

void UiForAutoTest::recordAction(const QString& name, int x, int y, bool dropRepeats) {
    const QString line = QStringLiteral("Action: %1 %2 %3\r\n").arg(name).arg(x).arg(y);
    // A mouse event its widget ignores is offered to the parents at the same screen point and
    // would be recorded again. Two real clicks at one spot survive, since the release between them
    // changes lastLine_.
    if (dropRepeats && line == lastLine_) {
        return;
    }
    lastLine_ = line;
    socketThread_.sendLine(line);
}

void UiForAutoTest::recordKey(const QString& name, int keyCode, const QString& text,
                              Qt::KeyboardModifiers modifiers) {
    // The typed text goes in last, so a percent sign in it is not taken for a place marker. Shift
    // and A give "Action: Key Press 65:A+Shift".
    QString line = QStringLiteral("Action: %1 %2:%3").arg(name).arg(keyCode).arg(text);
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        line += QStringLiteral("+Shift");
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        line += QStringLiteral("+Ctrl");
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        line += QStringLiteral("+Alt");
    }
    // Sent without a look at lastLine_, so a letter typed twice gives two lines.
    socketThread_.sendLine(line + QStringLiteral("\r\n"));
}

void UiForAutoTest::run() {
    while (!stopRequested()) {
        QString script;
        if (!takeScript(script)) {
            // With an empty queue, it is looked at again every 100 ms or so; a stop ends the pause
            // at once.
            sleepUnlessStopped(100);
            continue;
        }
        const QStringList lines = script.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (stopRequested()) {
                return;
            }
            playLine(line);
            // The pause follows every line, also one that playLine() skipped. delay_ is a member,
            // so a "Set Delay" stays in force for later scripts.
            if (!sleepUnlessStopped(delay_)) {
                return;
            }
        }
    }
}

bool UiForAutoTest::takeScript(QString& script) {
    // The lock covers the taking alone; the script is played without it, so new ones can be queued
    // meanwhile.
    QMutexLocker lock(&scriptMutex_);
    if (scriptQueue_.isEmpty()) {
        return false;
    }
    script = scriptQueue_.takeFirst();
    return true;
}

// Returns whether the replay may go on. With a time of 0 or less it does not wait but still
// reports a stop.
bool UiForAutoTest::sleepUnlessStopped(int milliseconds) {
    QMutexLocker lock(&stopMutex_);
    if (!stop_ && milliseconds > 0) {
        stopWake_.wait(&stopMutex_, static_cast<unsigned long>(milliseconds));
    }
    return !stop_;
}

bool UiForAutoTest::stopRequested() {
    QMutexLocker lock(&stopMutex_);
    return stop_;
}

// Expects "name action x y" without the "Action:" that the recorder puts in front; lines with
// fewer than four parts are skipped.
void UiForAutoTest::playLine(const QString& line) {
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 4) {
        return;
    }
    bool xIsNumber = false;
    bool yIsNumber = false;
    // Base 0 also takes a prefixed number, so "0x41" is 65; y is read as plain decimal.
    const int x = parts.at(2).toInt(&xIsNumber, 0);
    const int y = parts.at(3).toInt(&yIsNumber, 10);
    // The fourth part must be a number even where it is not used: "Set Delay 500 0" sets 500 ms,
    // "Set Delay 500" does nothing.
    if (!yIsNumber) {
        return;
    }
    const QString& name = parts.at(0);
    const QString& action = parts.at(1);
    if (name == QLatin1String("Key") && action == QLatin1String("Press")) {
        playKey(parts.at(2), xIsNumber, x);
    } else if (name == QLatin1String("Wheel")) {
        playWheel(action, x, y);
    } else if (!xIsNumber) {
        return;
    } else if (name == QLatin1String("Set") && action == QLatin1String("Delay")) {
        delay_ = x;
    } else if (name == QLatin1String("Left") || name == QLatin1String("Right") || name == QLatin1String("Middle")) {
        playButton(name, action, x, y);
    } else if (name == QLatin1String("Drag") && action == QLatin1String("Drop")) {
        playDragDrop(parts, x, y);
    } else if (name == QLatin1String("Context") && action == QLatin1String("Menu")) {
        playContextMenu(x, y);
    }
}

void UiForAutoTest::playButton(const QString& button, const QString& action, int x, int y) {
    const bool left = button == QLatin1String("Left");
    const bool right = button == QLatin1String("Right");
    // A double click is played as one more press, so the script needs a release after it as well.
    if (action == QLatin1String("Press") || action == QLatin1String("DClick")) {
        left ? input_.leftDown(x, y) : right ? input_.rightDown(x, y) : input_.middleDown(x, y);
        // The null event carries no input: it asks the GUI thread to process what is pending,
        // after the mouse events input_ has just queued.
        emit sendEvent(nullptr, nullptr);
    } else if (action == QLatin1String("Move")) {
        input_.move(x, y);
        // Waits until the GUI thread has handled the move, so a long run of moves cannot pile up
        // in its queue.
        emit sendEventAndWait(nullptr, nullptr);
    } else if (action == QLatin1String("Release")) {
        left ? input_.leftUp(x, y) : right ? input_.rightUp(x, y) : input_.middleUp(x, y);
        emit sendEvent(nullptr, nullptr);
    }
}

void UiForAutoTest::playWheel(const QString& direction, int x, int y) {
    QPoint angle;
    if (direction == QLatin1String("Forward")) {
        // 120 is one notch of a common wheel, 15 degrees in Qt's eighths of a degree. The signs
        // match those recordWheel() reads, with left as positive x.
        angle = QPoint(0, 120);
    } else if (direction == QLatin1String("Backward")) {
        angle = QPoint(0, -120);
    } else if (direction == QLatin1String("Left")) {
        angle = QPoint(120, 0);
    } else if (direction == QLatin1String("Right")) {
        angle = QPoint(-120, 0);
    } else {
        return;
    }
    QPoint local;
    QWidget* widget = widgetAt(x, y, local);
    if (widget == nullptr) {
        return;
    }
    const QPoint global(x, y);
    // From here the event belongs to onSendEvent(), which deletes it after delivery.
    emit sendEvent(widget, new QWheelEvent(QPointF(local), QPointF(global), QPoint(), angle, Qt::NoButton,
                                           Qt::NoModifier, Qt::NoScrollPhase, false));
}

void UiForAutoTest::playKey(const QString& code, bool codeIsNumber, int keyCode) {
    QWidget* focus = onGuiThread([] { return QApplication::focusWidget(); });
    if (focus == nullptr) {
        return;
    }
    // A number gives both the key code and the character: 65 sends key 65 with the text "A".
    // Anything else is sent as text with key code 0.
    auto* event = codeIsNumber ? new QKeyEvent(QEvent::KeyPress, keyCode, Qt::NoModifier, QString(QChar(keyCode)))
                               : new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, code);
    emit sendEventAndWait(focus, event);
}

// The line is "Drag Drop x y x2 y2"; all four numbers are needed before the button goes down.
void UiForAutoTest::playDragDrop(const QStringList& parts, int x, int y) {
    if (parts.size() < 6) {
        return;
    }
    bool x2IsNumber = false;
    bool y2IsNumber = false;
    const int x2 = parts.at(4).toInt(&x2IsNumber, 10);
    const int y2 = parts.at(5).toInt(&y2IsNumber, 10);
    if (!x2IsNumber || !y2IsNumber) {
        return;
    }
    // Three steps must exceed the start distance: with a distance of 10, a step is 10 / 3 + 1 = 4
    // and the last move is 12 pixels away.
    const int step = QApplication::startDragDistance() / 3 + 1;
    const int dragTime = QApplication::startDragTime();
    input_.leftDown(x, y);
    emit sendEventAndWait(nullptr, nullptr);
    input_.move(x + step, y);
    emit sendEventAndWait(nullptr, nullptr);
    input_.move(x + 2 * step, y);
    // This move or the next may start a drag, which keeps its widget in QDrag::exec() until the
    // release below, so the replay goes on without waiting.
    emit sendEvent(nullptr, nullptr);
    // The result is ignored on purpose of order: a stop shortens the pause, but the release that
    // ends the press is still sent.
    sleepUnlessStopped(dragTime);
    input_.move(x + 3 * step, y);
    emit sendEvent(nullptr, nullptr);
    sleepUnlessStopped(dragTime);
    // Moves the cursor to the target itself before it releases, so no separate move is needed.
    input_.leftUp(x2, y2);
    emit sendEventAndWait(nullptr, nullptr);
}

void UiForAutoTest::playContextMenu(int x, int y) {
    QPoint local;
    QWidget* widget = widgetAt(x, y, local);
    if (widget == nullptr) {
        return;
    }
    const QPoint global(x, y);
    // Goes straight to the widget under the point, without a right click before it; onSendEvent()
    // deletes the event.
    emit sendEvent(widget, new QContextMenuEvent(QContextMenuEvent::Mouse, local, global));
}

// Widgets are looked at on the GUI thread only.
QWidget* UiForAutoTest::widgetAt(int x, int y, QPoint& local) {
    // Capturing local by reference works because onGuiThread() returns after the lambda has
    // finished. Where no widget is found, local keeps its value.
    return onGuiThread([x, y, &local] {
        QCursor::setPos(x, y);
        QWidget* widget = QApplication::widgetAt(x, y);
        if (widget != nullptr) {
            local = widget->mapFromGlobal(QPoint(x, y));
        }
        return widget;
    });
}

QWidget* UiForAutoTest::onGuiThread(const std::function<QWidget*()>& find) {
    QWidget* found = nullptr;
    // Blocks the replay thread until the GUI thread has run find, so it must not be called on the
    // GUI thread. During destruction the destructor's loop serves the call.
    QMetaObject::invokeMethod(this, [&] { found = find(); }, Qt::BlockingQueuedConnection);
    return found;
}

void UiForAutoTest::onSendEvent(QObject* receiver, QEvent* event) {
    if (event == nullptr) {
        QCoreApplication::processEvents();
        return;
    }
    if (receiver != nullptr) {
        if (event->type() == QEvent::Wheel && receiver->isWidgetType()) {
            deliverWheel(static_cast<QWidget*>(receiver), static_cast<QWheelEvent*>(event));
        } else {
            // sendEvent() delivers at once and does not take ownership, which is why the event is
            // deleted at the end, also when there was no receiver.
            QCoreApplication::sendEvent(receiver, event);
        }
        QCoreApplication::processEvents();
    }
    delete event;
}

// Qt hands a wheel event that did not come from the system to its receiver only; as real input it goes on
// to the parents until one takes it.
void UiForAutoTest::deliverWheel(QWidget* receiver, QWheelEvent* wheel) {
    const QPointF global = wheel->globalPosition();
    for (QWidget* widget = receiver; widget != nullptr; widget = widget->parentWidget()) {
        // A new event for every widget on the way up: the local position is mapped anew from the
        // fixed screen point.
        QWheelEvent event(widget->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        // Accepted beforehand, so a widget refuses by calling ignore(), as QWidget's own wheel
        // handler does; the event then goes to its parent, but not beyond the window.
        event.setAccepted(true);
        QCoreApplication::sendEvent(widget, &event);
        if (event.isAccepted() || widget->isWindow()) {
            return;
        }
    }
}
