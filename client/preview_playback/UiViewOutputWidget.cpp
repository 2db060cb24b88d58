#include "preview_playback/UiViewOutputWidget.h"

#include "preview_playback/ViewPortDrop.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

UiViewOutputWidget::UiViewOutputWidget(int index, QWidget* parent) : QWidget(parent), index_(index) {
    setUpdatesEnabled(false);
    setMouseTracking(true);
}

void UiViewOutputWidget::setDragEnabled(bool enabled) {
    dragEnabled_ = enabled;
    if (!enabled) {
        pressed_ = false;
    }
}

void UiViewOutputWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    if (pressed_) {
        pressPos_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void UiViewOutputWidget::mouseMoveEvent(QMouseEvent* event) {
    const bool beyondDragDistance =
        (event->position().toPoint() - pressPos_).manhattanLength() > QApplication::startDragDistance();
    if (!pressed_ || !beyondDragDistance) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pressed_ = false;
    if (dragEnabled_) {
        startPortDrag();
    }
    event->accept();
}

void UiViewOutputWidget::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void UiViewOutputWidget::startPortDrag() {
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ViewPortDrop::kMimeType), ViewPortDrop::viewChannelData(index_));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void UiViewOutputWidget::onUpdateDPTZ() {
    emit updateDPTZ(index_);
}

void UiViewOutputWidget::onShowZoomRect() {
    emit showZoomRect(index_);
}

void UiViewOutputWidget::onShowSearchRect() {
    emit showSearchRect(index_);
}
