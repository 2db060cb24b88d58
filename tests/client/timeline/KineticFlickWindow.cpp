// Drags the time scale shown as a real window and lets its own 30 ms flick timer run. The real cursor is
// moved with QCursor::setPos and the drag's button events come from QTest; once the drag runs, the hand acts
// right after each tick of the scale's timer, so the speed the scale measures does not depend on how late a
// loaded machine delivers the ticks. Prints what it saw, one "name: values" line each, and exits 0 when the
// scenario ran to its end. Run on an X display.
//   flick  the cursor runs 50 pixels a tick, then the button is released
//   rest   the cursor runs 50 pixels in one tick and rests a tick before the release
#include "preview_playback/KineticScaler.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const QDateTime kTime(QDate(2014, 5, 6), QTime(10, 41, 7));
constexpr int kSecondsPerPixel = 72;
constexpr int kPressX = 50;
constexpr int kMovesBeforeDrag = 5;
constexpr int kMoveBeforeDrag = 10;
constexpr int kStride = 50;
constexpr int kEndPatienceMs = 20000;
// Ten ticks in which nothing more may happen after the end.
constexpr int kQuietMs = 300;

enum class HandAction { Move, Rest, Release };

class FlickScenario {
public:
    explicit FlickScenario(std::vector<HandAction> plan) : plan_(std::move(plan)) {
        scaler_.setGeometry(100, 100, 600, 30);
        scaler_.setScaleType(0);
        scaler_.setDateTime(kTime);
        scaler_.setWatchedObject(&rows_);
        record();
    }

    bool show() {
        scaler_.show();
        if (!QTest::qWaitForWindowExposed(&scaler_))
            return fail("the scale was not shown");
        QTest::qWait(100);
        painted_ = 0;
        timer_ = scaler_.findChild<QTimer*>();
        if (timer_ == nullptr)
            return fail("the scale has no timer of its own");
        QObject::connect(timer_, &QTimer::timeout, &scaler_, [this] { onTick(); });
        return true;
    }

    // Presses and moves until the drag starts; from then on the hand follows the timer.
    bool run() {
        x_ = kPressX;
        QCursor::setPos(global(x_));
        QTest::mousePress(&scaler_, Qt::LeftButton, Qt::NoModifier, local(x_));
        for (int i = 0; i < kMovesBeforeDrag; ++i)
            moveBy(kMoveBeforeDrag);
        if (!timer_->isActive())
            return fail("the drag did not start the timer");
        if (!QTest::qWaitFor([this] { return !ends_.empty(); }, kEndPatienceMs))
            return fail("the scroll did not end");
        ended_ = true;
        QTest::qWait(kQuietMs);
        return true;
    }

    void print() const {
        std::printf("moves: %d\n", moves_);
        std::printf("drag: %lld\n", static_cast<long long>(timeAtRelease_.secsTo(kTime) / kSecondsPerPixel));
        std::printf("after-release: %s\n", qPrintable(afterRelease_.join(' ')));
        std::printf("later: %s\n", qPrintable(later_.join(' ')));
        std::printf("timer: %s\n", timer_->isActive() ? "running" : "stopped");
        std::printf("painted: %d\n", painted_);
        printScreen();
        std::fflush(stdout);
    }

private:
    void record() {
        QObject::connect(&scaler_, &KineticScaler::scrollStart, [this] { ++moves_; });
        QObject::connect(&scaler_, &KineticScaler::scrollProgressBar, [this](const QDateTime& time) {
            if (released_)
                note(QString::number(shownTime_.secsTo(time) / -kSecondsPerPixel));
            shownTime_ = time;
        });
        QObject::connect(&scaler_, &KineticScaler::kineticStop,
                         [this] { note(QStringLiteral("kineticStop")); });
        QObject::connect(&scaler_, &KineticScaler::scrollEnd, [this](int value) {
            note(QStringLiteral("scrollEnd(%1)").arg(value));
            ends_.push_back(value);
        });
        QObject::connect(&scaler_, &KineticScaler::boundXPosChanged,
                         [this](const QDateTime&, int dx) { painted_ += dx; });
    }

    void note(const QString& what) {
        if (ended_)
            later_.append(what);
        else if (released_)
            afterRelease_.append(what);
    }

    void onTick() {
        if (released_ || plan_.empty())
            return;
        const HandAction action = plan_.front();
        plan_.erase(plan_.begin());
        if (action == HandAction::Move) {
            moveBy(kStride);
        } else if (action == HandAction::Release) {
            timeAtRelease_ = shownTime_;
            released_ = true;
            QTest::mouseRelease(&scaler_, Qt::LeftButton, Qt::NoModifier, local(x_));
        }
    }

    void moveBy(int dx) {
        x_ += dx;
        QCursor::setPos(global(x_));
        QTest::mouseMove(&scaler_, local(x_));
    }

    QPoint local(int x) const { return QPoint(x, 15); }
    QPoint global(int x) const { return scaler_.mapToGlobal(local(x)); }

    // The columns of the window as the X server holds it where the top row is tick grey, and where the
    // middle row is red.
    void printScreen() const {
        const QImage shown = scaler_.screen()->grabWindow(scaler_.winId()).toImage();
        QStringList grey;
        QStringList red;
        for (int x = 0; x < shown.width(); ++x) {
            const QColor top = shown.pixelColor(x, 1);
            if (top.red() == top.green() && top.green() == top.blue() && top.red() < 200)
                grey.append(QString::number(x));
            const QColor middle = shown.pixelColor(x, 15);
            if (middle.red() - middle.green() > 100)
                red.append(QString::number(x));
        }
        std::printf("grey: %s\nred: %s\n", qPrintable(grey.join(' ')), qPrintable(red.join(' ')));
    }

    bool fail(const char* why) const {
        std::fprintf(stderr, "%s\n", why);
        return false;
    }

    std::vector<HandAction> plan_;
    QWidget rows_;
    KineticScaler scaler_{nullptr};
    QTimer* timer_ = nullptr;
    int x_ = 0;
    int moves_ = 0;
    int painted_ = 0;
    QDateTime shownTime_ = kTime;
    QDateTime timeAtRelease_ = kTime;
    bool released_ = false;
    bool ended_ = false;
    QStringList afterRelease_;
    QStringList later_;
    std::vector<int> ends_;
};

} // namespace

int main(int argc, char** argv) {
    using enum HandAction;
    const std::map<std::string, std::vector<HandAction>> plans{{"flick", {Move, Move, Move, Release}},
                                                               {"rest", {Move, Rest, Release}}};
    if (argc != 2 || plans.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: kinetic-flick-window flick|rest\n");
        return 2;
    }
    QApplication application(argc, argv);
    FlickScenario scenario(plans.at(argv[1]));
    if (!scenario.show() || !scenario.run())
        return 1;
    scenario.print();
    return 0;
}
