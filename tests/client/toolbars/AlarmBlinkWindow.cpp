// Shows the common tool bar as a real window and plays one alarm scenario on it, looking at the alarm
// button with QWidget::grab half-way between the blink timer's ticks. Prints what it saw and exits 0 when
// the button showed what the scenario expects, 1 otherwise. Run on an X display from the program folder.
//   blink    alarm on, then off: red and normal alternate, then the button stays normal
//   restart  a new alarm 1 s after the stop is refused, one 3 s after the stop starts the blink
//   flicker  alarm off and on again before the next tick: the tick still stops the blink
//   click    a click while red shows the normal look until the next tick
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

const QPoint kProbe(6, 20);

QRgb probeOf(const QString& picture) {
    return QImage(QStringLiteral("./images/ToolBar/common/alarm-%1.png").arg(picture)).pixel(kProbe);
}

class AlarmScenario {
public:
    AlarmScenario() : button_(bar_.getAlarmButton()->getButton()) {
        QObject::connect(
            &bar_, &UiCommonToolBar::startAlarmTimer, &bar_, [this] { started(); }, Qt::QueuedConnection);
        QObject::connect(
            &bar_, &UiCommonToolBar::stopAlarmTimer, &bar_, [this] { stopped(); }, Qt::QueuedConnection);
        bar_.show();
        ok_ = QTest::qWaitForWindowExposed(&bar_);
        check(ok_, "the tool bar was not shown");
        // The bar counts its construction as the last stop, so an alarm in its first seconds is refused.
        QTest::qWait(3100);
        clock_.start();
    }

    bool passed() const { return ok_; }

    void alarm(bool on) {
        bar_.onRefreshAlarmTrigger(on);
        QCoreApplication::processEvents();
    }
    // Turns the alarm on and waits until the blink timer runs.
    void startBlink() {
        const int before = starts_;
        alarm(true);
        check(QTest::qWaitFor([&] { return starts_ > before; }, 60000), "the blink did not start");
    }
    // Waits until the given time after the last start (or stop) and checks the button's look then.
    void expectAt(qint64 sinceStart, const char* look) {
        waitUntil(startedAt_ + sinceStart);
        expectLook(look);
    }
    void expectAfterStop(qint64 sinceStop, const char* look) {
        waitUntil(stoppedAt_ + sinceStop);
        expectLook(look);
    }
    void waitAfterStop(qint64 sinceStop) { waitUntil(stoppedAt_ + sinceStop); }
    void expectLook(const char* look) {
        const std::string seen = lookOfButton();
        std::printf("%6lld ms: %s\n", static_cast<long long>(clock_.elapsed()), seen.c_str());
        check(seen == look, (std::string("expected ") + look).c_str());
    }
    void expectStarts(int count) {
        check(starts_ == count,
              ("expected " + std::to_string(count) + " starts, saw " + std::to_string(starts_)).c_str());
    }
    void expectStops(int count) {
        check(stops_ == count,
              ("expected " + std::to_string(count) + " stops, saw " + std::to_string(stops_)).c_str());
    }
    void click() { QTest::mouseClick(button_, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20)); }

private:
    void started() {
        startedAt_ = clock_.elapsed();
        ++starts_;
    }
    void stopped() {
        stoppedAt_ = clock_.elapsed();
        ++stops_;
    }
    void waitUntil(qint64 moment) {
        const qint64 left = moment - clock_.elapsed();
        if (left > 0) {
            QTest::qWait(static_cast<int>(left));
        }
    }
    std::string lookOfButton() {
        const QRgb pixel = button_->grab().toImage().pixel(kProbe);
        if (pixel == probeOf(QStringLiteral("red"))) {
            return "red";
        }
        // The pointer may rest on the button after a click.
        if (pixel == probeOf(QStringLiteral("up")) || pixel == probeOf(QStringLiteral("on"))) {
            return "normal";
        }
        return "other " + QColor(pixel).name().toStdString();
    }
    void check(bool condition, const char* failure) {
        if (!condition) {
            std::fprintf(stderr, "at %lld ms: %s\n", static_cast<long long>(clock_.elapsed()), failure);
            ok_ = false;
        }
    }

    UiCommonToolBar bar_{nullptr};
    UiBasePushButton* button_;
    QElapsedTimer clock_;
    qint64 startedAt_ = 0;
    qint64 stoppedAt_ = 0;
    int starts_ = 0;
    int stops_ = 0;
    bool ok_ = true;
};

void blink(AlarmScenario& scenario) {
    scenario.startBlink();
    scenario.expectAt(500, "normal");
    scenario.expectAt(1500, "red");
    scenario.expectAt(2500, "normal");
    scenario.expectAt(3500, "red");
    scenario.alarm(false);
    scenario.expectAt(4500, "normal");
    scenario.expectStops(1);
    scenario.expectAt(5500, "normal");
    scenario.expectAt(6500, "normal");
    scenario.expectStops(1);
}

void restart(AlarmScenario& scenario) {
    scenario.startBlink();
    scenario.expectAt(1500, "red");
    scenario.alarm(false);
    scenario.expectAt(2500, "normal");
    scenario.expectStops(1);
    scenario.waitAfterStop(1000);
    scenario.alarm(true);
    scenario.expectAfterStop(2500, "normal");
    scenario.expectStarts(1);
    scenario.waitAfterStop(3100);
    scenario.startBlink();
    scenario.expectAt(1500, "red");
    scenario.expectStarts(2);
}

void flicker(AlarmScenario& scenario) {
    scenario.startBlink();
    scenario.expectAt(1500, "red");
    scenario.alarm(false);
    scenario.alarm(true);
    scenario.expectAt(2500, "normal");
    scenario.expectStops(1);
    scenario.expectAt(3500, "normal");
}

void click(AlarmScenario& scenario) {
    scenario.startBlink();
    scenario.expectAt(1500, "red");
    scenario.click();
    scenario.expectLook("normal");
    scenario.expectAt(2500, "normal");
    scenario.expectAt(3500, "red");
}

} // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void(AlarmScenario&)>> scenarios{
        {"blink", blink}, {"restart", restart}, {"flicker", flicker}, {"click", click}};
    if (argc != 2 || scenarios.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: alarm-blink-window blink|restart|flicker|click\n");
        return 2;
    }
    QApplication application(argc, argv);
    bool passed = false;
    {
        AlarmScenario scenario;
        if (scenario.passed()) {
            scenarios.at(argv[1])(scenario);
        }
        passed = scenario.passed();
    }
    std::fflush(stdout);
    return passed ? 0 : 1;
}
