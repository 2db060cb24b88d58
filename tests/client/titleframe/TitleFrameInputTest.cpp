// The title frame as the application's event filter: input blocked while the main window asks for it, and
// close requests refused unless they are allowed.
#include "TitleFrameFixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace titleframetest {
namespace {

// A widget that notes which input events reach it.
class InputRecorder : public QWidget {
public:
    std::vector<QEvent::Type> reached;

protected:
    // Notes the type before the widget handles the event. An event swallowed by an application
    // filter never gets this far, which is what reaches() relies on.
    bool event(QEvent* event) override {
        reached.push_back(event->type());
        return QWidget::event(event);
    }
};

// Any type not listed becomes a press or release of the A key, so only key types may fall through
// to the default. The wheel event turns by 120, one notch of a common mouse wheel.
std::unique_ptr<QEvent> makeInput(QEvent::Type type) {
    const QPointF at(5, 5);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    case QEvent::MouseMove:
        return std::make_unique<QMouseEvent>(type, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                             Qt::NoScrollPhase, false);
    default:
        return std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier);
    }
}

// Whether an input event of that type reaches the widget through the application's filters.
bool reaches(InputRecorder& widget, QEvent::Type type) {
    // Forgets the events of earlier calls, so that a match can only come from this one.
    widget.reached.clear();
    std::unique_ptr<QEvent> input = makeInput(type);
    // sendEvent delivers before it returns and does not take ownership, so the result can be read
    // at once and the event is freed here.
    QApplication::sendEvent(&widget, input.get());
    return std::find(widget.reached.begin(), widget.reached.end(), type) != widget.reached.end();
}

TEST_F(TitleFrameFixture, InputPassesOrIsSwallowedByTheMainWindowsInputSwitch) {
    makeFrameAroundWindow();
    qApp->installEventFilter(frame.get());
    InputRecorder target;
    // Without tracking, Qt drops a move with no button held before it reaches the widget, and the
    // open case would fail for MouseMove.
    target.setMouseTracking(true);
    // Keys-blocked mode lets a button press and release through but still swallows key presses,
    // moves and the wheel. Key releases and double clicks pass in both modes.
    const struct {
        QEvent::Type type;
        bool passesBlocked;
        bool passesKeysBlocked;
    } cases[] = {
        {QEvent::MouseButtonPress, false, true}, {QEvent::MouseButtonRelease, false, true},
        {QEvent::KeyPress, false, false},        {QEvent::MouseMove, false, false},
        {QEvent::Wheel, false, false},           {QEvent::KeyRelease, true, true},
        {QEvent::MouseButtonDblClick, true, true},
    };
    for (const auto& c : cases) {
        // Blocking and opening go through the main window's signal, while the keys-blocked mode is
        // set on the frame directly. Each round ends open, so the next type starts from the same
        // state.
        window->enableInput(false);
        EXPECT_EQ(reaches(target, c.type), c.passesBlocked) << "blocked, event " << c.type;
        frame->onSeteInputMode(UiWindowTitleFrame::kInputKeysBlocked);
        EXPECT_EQ(reaches(target, c.type), c.passesKeysBlocked) << "keys blocked, event " << c.type;
        window->enableInput(true);
        EXPECT_TRUE(reaches(target, c.type)) << "open, event " << c.type;
    }
}

TEST_F(TitleFrameFixture, CtrlPIsSwallowedWhileInputIsBlocked) {
    makeFrameAroundWindow();
    frame->setKeepGeometry(true);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    qApp->installEventFilter(frame.get());
    window->enableInput(false);

    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);

    // The check rests on the image file: a Ctrl+P that got through would show as image1.bmp in the
    // screen image folder.
    EXPECT_FALSE(QFile::exists(UiWindowTitleFrame::screenImageFolder() + "/image1.bmp"));
}

TEST_F(TitleFrameFixture, AltF4OnADialogIsRefusedUntilTheNextClick) {
    makeFrame();
    qApp->installEventFilter(frame.get());
    QDialog dialog;
    dialog.show();

    // The key click itself closes nothing that the test checks; it makes the filter refuse the
    // close() that follows, which then returns false.
    QTest::keyClick(&dialog, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());

    // The click passes through the same filter and lifts the refusal, so the same close() now
    // succeeds.
    QTest::mouseClick(&dialog, Qt::LeftButton);
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TitleFrameFixture, TheFrameClosesOnlyWhenTheCloseProcessAllowsIt) {
    makeFrame();
    frame->setKeepGeometry(true);
    frame->show();
    qApp->installEventFilter(frame.get());

    // The frame filters its own events too: close() sends a close event, the filter refuses it and
    // the frame stays visible.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());

    // The close process is the way that allows the event, so the frame is hidden when this
    // returns.
    frame->onCloseAp();
    EXPECT_FALSE(frame->isVisible());
}

} // namespace
} // namespace titleframetest
