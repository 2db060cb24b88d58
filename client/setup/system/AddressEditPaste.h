#pragma once

#include <QObject>

class QLineEdit;
class QPoint;

// Pasting into the network form's masked address edits. The mask lays pasted digits over the ones already
// there, so an address pasted with Ctrl+V or the context menu's Paste replaces the edit's whole address;
// anything else is pasted as the edit pastes it. GUI thread.
class AddressEditPaste : public QObject {
    Q_OBJECT

public:
    explicit AddressEditPaste(QObject* parent);

    void watch(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void paste(QLineEdit* edit);
    static void showContextMenu(QLineEdit* edit, const QPoint& globalPosition);
};
