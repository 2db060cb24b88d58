/*
 * Decides from the mouse events seen so far which ones reach the view; returning true swallows an
 * event, false lets it through. A press clears mouseMoved and buttonReleased, and later moves,
 * releases and presses set the flags that contextMenu reads.
 */
#include "preview_playback/UiPreviewCameraTreeEventFilter.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QMouseEvent>
#include <QWidget>

UiPreviewCameraTreeEventFilter::UiPreviewCameraTreeEventFilter(QObject* parent) : QObject(parent) {}

bool UiPreviewCameraTreeEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        return doubleClick(watched, event);
    case QEvent::MouseButtonPress:
        return press();
    case QEvent::MouseButtonRelease:
        buttonReleased = true;
        contextMenuAllowed = true;
        return false;
    case QEvent::ContextMenu:
        return contextMenu();
    case QEvent::MouseMove:
        mouseMoved = true;
        // A drag can take the release for itself, so a move counts as one and the next press is
        // accepted.
        buttonReleased = true;
        return false;
    default:
        return false;
    }
}

// Consumed whichever button was used.
bool UiPreviewCameraTreeEventFilter::doubleClick(QObject* watched, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* viewport = qobject_cast<QWidget*>(watched);
    // The watched widget is the viewport, so the view is its parent, and the event's position is
    // already in the viewport coordinates indexAt takes.
    auto* view = viewport != nullptr ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (mouse->button() == Qt::LeftButton && view != nullptr) {
        // A double click on empty space is reported too, with an invalid index.
        emit doubleClickEvent(view->indexAt(mouse->position().toPoint()));
    }
    return true;
}

bool UiPreviewCameraTreeEventFilter::press() {
    mouseMoved = false;
    if (!buttonReleased) {
        // Bars the menu until a release arrives; the press itself is swallowed.
        contextMenuAllowed = false;
        qDebug() << "mouseButton not release";
        return true;
    }
    buttonReleased = false;
    return false;
}

bool UiPreviewCameraTreeEventFilter::contextMenu() {
    if (!contextMenuAllowed || mouseMoved) {
        qDebug() << " not show ContextMenu";
        return true;
    }
    // The open menu may take the release, so it is counted here; otherwise the next press would be
    // refused.
    buttonReleased = true;
    return false;
}
