/*
 * Shows a label for a limited time, with the waiting done in run() and the label touched only from
 * the thread that made it. The constructor builds and shows the label, run() counts periods down,
 * and closeWidget brings the end back to closeWidgetSlot(). showMessage() can raise countdown_
 * again meanwhile.
 */
#include "widgets/UiGlobalMessageWidget.h"

#include <QDeadlineTimer>
#include <QLabel>

namespace {

constexpr int kPeriodMs = 3000;
// How often a sleeping period looks for a stop request.
constexpr int kStopCheckMs = 20;

} // namespace

UiGlobalMessageWidget::UiGlobalMessageWidget(const QString& text, int x, int y, QWidget* parent)
    : QThread(parent), label_(new QLabel(parent, Qt::FramelessWindowHint)), text_(text), x_(x), y_(y) {
    label_->setAttribute(Qt::WA_QuitOnClose, false);
    label_->setStyleSheet(QStringLiteral("QLabel { qproperty-alignment: AlignCenter;font-size:30px;"
                                         "background-color:#d0bbfb; color:black;border-radius: 2px;}"));
    label_->setGeometry(x, y, 66, 34);
    label_->setText(text);
    label_->show();
    // The signal is emitted in run() but this object lives in its creator's thread, so the
    // automatic connection queues the slot there.
    connect(this, &UiGlobalMessageWidget::closeWidget, this, &UiGlobalMessageWidget::closeWidgetSlot);
}

UiGlobalMessageWidget::~UiGlobalMessageWidget() {
    requestInterruption();
    wait();
    delete label_;
}

void UiGlobalMessageWidget::run() {
    // Counting from 1 down to -1 takes two periods, 6 seconds in all. A new text stores 1 again,
    // so after the current period one more full one follows.
    while (countdown_.load() >= 0) {
        if (!sleepPeriod()) {
            return;
        }
        --countdown_;
    }
    emit closeWidget();
}

// False when a stop was asked for during the sleep.
bool UiGlobalMessageWidget::sleepPeriod() {
    const QDeadlineTimer period(kPeriodMs);
    while (!period.hasExpired()) {
        if (isInterruptionRequested()) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(kStopCheckMs, period.remainingTime())));
    }
    return !isInterruptionRequested();
}

void UiGlobalMessageWidget::showMessage(const QString& text, int x, int y) {
    if (!isRunning()) {
        return;
    }
    if (x != -1) {
        x_ = x;
    }
    if (y != -1) {
        y_ = y;
    }
    if ((x != -1 || y != -1) && label_ != nullptr) {
        label_->move(x_, y_);
    }
    if (text.isEmpty() || text == text_) {
        return;
    }
    text_ = text;
    if (label_ != nullptr) {
        label_->setText(text);
    }
    countdown_.store(1);
}

void UiGlobalMessageWidget::closeWidgetSlot() {
    if (label_ != nullptr) {
        label_->hide();
        label_->close();
    }
}
