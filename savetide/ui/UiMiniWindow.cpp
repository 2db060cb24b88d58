/*
 * Shows the backup state as a small picture that is still when idle and animated during a backup.
 * state_ outlives hiding: hideEvent() stops the timer, and showEvent() applies the state again.
 * The mouse handlers drag the frameless window, and a double click emits showWindow().
 */
#include "UiMiniWindow.h"

#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "UiAnimatedLabel.h"

namespace {

constexpr int kMiniWindowWidth = 70;
constexpr int kMiniWindowHeight = 73;
constexpr int kMiniWindowFrameCount = 4;
constexpr int kMiniWindowFramePeriodMs = 500;

} // namespace

UiMiniWindow::UiMiniWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("UiMiniWindow"));
    resize(kMiniWindowWidth, kMiniWindowHeight);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    label_ = new UiAnimatedLabel(this);
    layout->addWidget(label_);
    for (int frame = 1; frame <= kMiniWindowFrameCount; ++frame) {
        // The path is relative, so the pictures are looked up from the process's working
        // directory.
        label_->addFrame(QStringLiteral("./images/Savetide/Backup-%1.png").arg(frame));
    }
    label_->changeImage(0);
}

void UiMiniWindow::changeBackupState(BACKUP_STATUS status) {
    state_ = status;
    applyState();
}

void UiMiniWindow::applyState() {
    if (state_ == BACKUP_STATUS_BACKUP) {
        // At 500 ms a frame, the 4 pictures repeat every 2 seconds.
        label_->timer()->start(kMiniWindowFramePeriodMs);
        return;
    }
    // Back to the first picture, so that the animation does not freeze on a middle one.
    label_->changeImage(0);
    label_->timer()->stop();
}

void UiMiniWindow::showEvent(QShowEvent* event) {
    applyState();
    QWidget::showEvent(event);
}

void UiMiniWindow::hideEvent(QHideEvent* event) {
    label_->timer()->stop();
    QWidget::hideEvent(event);
}

void UiMiniWindow::mousePressEvent(QMouseEvent* event) {
    pressPosition_ = event->globalPosition().toPoint();
    dragging_ = true;
    QWidget::mousePressEvent(event);
}

void UiMiniWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPoint position = event->globalPosition().toPoint();
        // Moves by the distance since the last event, then takes the new position as the next
        // start.
        move(pos() + position - pressPosition_);
        pressPosition_ = position;
    }
    QWidget::mouseMoveEvent(event);
}

void UiMiniWindow::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void UiMiniWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    emit showWindow();
    QWidget::mouseDoubleClickEvent(event);
}
