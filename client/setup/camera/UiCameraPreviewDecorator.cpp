/*
 * Gives overlays a default for the virtual operations, most of which only write a debug line, so a
 * subclass overrides just what it supports. The state kept here is the enabled flag, and the
 * protected helpers serve the subclasses' drawing and hover handling.
 */
#include "setup/camera/UiCameraPreviewDecorator.h"

#include <QDebug>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGuiApplication>

UiCameraPreviewDecorator::UiCameraPreviewDecorator() = default;

UiCameraPreviewDecorator::~UiCameraPreviewDecorator() = default;

void UiCameraPreviewDecorator::initDecorator(int /*index*/, QColor /*colour*/, QList<QVariant>& /*parameters*/) {
    qDebug() << "UiCameraPreviewDecorator::initDecorator";
}

// The flag is the inverse of the argument: hide = true disables the overlay. No item is hidden
// here.
void UiCameraPreviewDecorator::resetDecorator(bool hide) {
    qDebug() << "UiCameraPreviewDecorator::resetDecorator";
    enabled_ = !hide;
}

void UiCameraPreviewDecorator::setDecoratorEnable(bool enable) {
    qDebug() << "UiCameraPreviewDecorator::setDecoratorEnable";
    enabled_ = enable;
}

bool UiCameraPreviewDecorator::getDecoratorEnable() {
    qDebug() << "UiCameraPreviewDecorator::getDecoratorEnable";
    return enabled_;
}

// Leaves the list untouched, so a caller sees no new data for a kind that a subclass does not
// handle.
void UiCameraPreviewDecorator::getDecorator(int /*kind*/, QList<QVariant>* /*out*/) {
    qDebug() << "UiCameraPreviewDecorator::getDecorator";
}

void UiCameraPreviewDecorator::setDecorator(int /*kind*/, QList<QVariant>* /*in*/) {
    qDebug() << "UiCameraPreviewDecorator::setDecorator";
}

void UiCameraPreviewDecorator::getGraphicsData(QVariant* /*out*/, QList<QVariant>* /*data*/) {
    qDebug() << "UiCameraPreviewDecorator::getGraphicsData";
}

// The three-value constructor sets alpha to 255, so a colour with alpha 80 comes back fully solid.
QColor UiCameraPreviewDecorator::opaque(const QColor& colour) {
    return QColor(colour.red(), colour.green(), colour.blue());
}

QSizeF UiCameraPreviewDecorator::sceneSize(const QGraphicsItem& item) {
    return item.scene() != nullptr ? item.scene()->sceneRect().size() : QSizeF(0, 0);
}

// Qt keeps override cursors on a stack for the whole application; a push without its pop would
// leave this cursor showing everywhere.
void UiCameraPreviewDecorator::pushCursor() const {
    QGuiApplication::setOverrideCursor(cursor_);
}

void UiCameraPreviewDecorator::popCursor() {
    QGuiApplication::restoreOverrideCursor();
}

// Changes both together, because Qt tracks the item's visibility separately from enabled_.
void UiCameraPreviewDecorator::setShown(QGraphicsItem& item, bool shown) {
    item.setVisible(shown);
    enabled_ = shown;
}
