// The date edit's calendar trigger on a widget of 120 x 30: which events in and around its 22 x 22 pixel
// bottom-right corner ask for the calendar and which reach the widget.
#include "widgets/DateEditObjectEventFilter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// Counts the events of each kind that reach it.
class EventCountingWidget : public QWidget {
public:
    // A type that never arrived gives 0, the default of QHash::value.
    int received(QEvent::Type type) const { return counts_.value(type); }

protected:
    // Event filters run before event(), so an event that a filter swallows is not counted.
    bool event(QEvent* event) override {
        ++counts_[event->type()];
        return QWidget::event(event);
    }

private:
    QHash<QEvent::Type, int> counts_;
};

// The buttons of a mouse event are those down after it, so a release of the left button has none.
std::unique_ptr<QEvent> mouse(QEvent::Type type, int x, int y) {
    const QPointF point(x, y);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return std::make_unique<QMouseEvent>(type, point, point, Qt::LeftButton, buttons, Qt::NoModifier);
}

struct TriggerCase {
    const char* name;
    // Makes the event when the test runs: gtest copies its parameters, and a unique_ptr could not
    // be copied.
    std::function<std::unique_ptr<QEvent>()> make;
    int calendarSignals;
    bool reachesWidget;
};

// gtest finds this by the type's namespace and prints the name instead of the struct's bytes.
void PrintTo(const TriggerCase& triggerCase, std::ostream* out) {
    *out << triggerCase.name;
}

class CalendarTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(CalendarTrigger, AsksForTheCalendarOnlyFromTheCorner) {
    EventCountingWidget widget;
    widget.resize(120, 30);
    DateEditObjectEventFilter filter;
    widget.installEventFilter(&filter);
    QSignalSpy calendar(&filter, &DateEditObjectEventFilter::showCalander);

    const std::unique_ptr<QEvent> event = GetParam().make();
    const QEvent::Type type = event->type();
    // sendEvent delivers before it returns and leaves the event with the caller, so the counts are
    // final at once and the unique_ptr frees the event.
    QCoreApplication::sendEvent(&widget, event.get());
    EXPECT_EQ(calendar.count(), GetParam().calendarSignals);
    EXPECT_EQ(widget.received(type), GetParam().reachesWidget ? 1 : 0);
}

// The corner starts at 120 - 22 = 98 across and 30 - 22 = 8 down, so (98, 8) is its first pixel,
// (97, 8) and (98, 7) lie just outside, and (119, 29) is the last. A release in the corner is
// swallowed without a signal, so a press and its release ask for the calendar once. Keys and the
// wheel pass through, the wheel even over the corner.
INSTANTIATE_TEST_SUITE_P(
    Events, CalendarTrigger,
    ::testing::Values(
        TriggerCase{"PressAtTheCornersTopLeftPixel", [] { return mouse(QEvent::MouseButtonPress, 98, 8); }, 1, false},
        TriggerCase{"PressOneLeftOfTheCorner", [] { return mouse(QEvent::MouseButtonPress, 97, 8); }, 0, true},
        TriggerCase{"PressOneAboveTheCorner", [] { return mouse(QEvent::MouseButtonPress, 98, 7); }, 0, true},
        TriggerCase{"PressAtTheLastPixel", [] { return mouse(QEvent::MouseButtonPress, 119, 29); }, 1, false},
        TriggerCase{"DoubleClickInTheCorner", [] { return mouse(QEvent::MouseButtonDblClick, 110, 20); }, 1, false},
        TriggerCase{"ReleaseInTheCorner", [] { return mouse(QEvent::MouseButtonRelease, 98, 8); }, 0, false},
        TriggerCase{"ReleaseOutsideTheCorner", [] { return mouse(QEvent::MouseButtonRelease, 10, 8); }, 0, true},
        TriggerCase{"KeyPress",
                    [] { return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); }, 0,
                    true},
        TriggerCase{"WheelInTheCorner",
                    [] {
                        // An angle delta of 120 is one notch of a common mouse wheel.
                        return std::make_unique<QWheelEvent>(QPointF(110, 20), QPointF(110, 20), QPoint(), QPoint(0, 120),
                                                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    },
                    0, true}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

} // namespace
