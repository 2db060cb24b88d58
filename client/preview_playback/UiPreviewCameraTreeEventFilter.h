#pragma once

#include <QModelIndex>
#include <QObject>

// Watches the mouse on the viewport of the live view's camera tree: a left double click becomes
// doubleClickEvent with the node under the pointer (no double click reaches the view, so it neither expands,
// collapses nor edits), and the context menu is held back after a drag or after a press that came without
// the release of the one before. GUI thread.
class UiPreviewCameraTreeEventFilter : public QObject {
    Q_OBJECT

public:
    explicit UiPreviewCameraTreeEventFilter(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void doubleClickEvent(QModelIndex index);

private:
    bool doubleClick(QObject* watched, QEvent* event);
    bool press();
    bool contextMenu();

    bool mouseMoved = false;
    bool buttonReleased = true;
    bool contextMenuAllowed = true;
};
