#include "setup/system/AddressEditPaste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "core/Ipv4AddressText.h"

namespace {

// The Paste entry of a line edit's standard menu: Qt's own text for it, then the key after a tab.
QAction* pasteEntry(const QMenu& menu) {
    const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu.actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == text) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

AddressEditPaste::AddressEditPaste(QObject* parent) : QObject(parent) {}

void AddressEditPaste::watch(QLineEdit* edit) {
    edit->installEventFilter(this);
}

bool AddressEditPaste::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || edit->isReadOnly()) {
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        paste(edit);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        showContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return false;
}

// An address copied from an address edit carries the mask's blanks.
void AddressEditPaste::paste(QLineEdit* edit) {
    QString pasted = QGuiApplication::clipboard()->text();
    pasted.removeIf([](QChar character) { return character.isSpace(); });
    if (Ipv4AddressText::hasAddressShape(pasted)) {
        edit->setText(pasted);
    } else {
        edit->paste();
    }
}

// The edit's own menu, with its Paste going the same way as Ctrl+V.
void AddressEditPaste::showContextMenu(QLineEdit* edit, const QPoint& globalPosition) {
    QMenu* menu = edit->createStandardContextMenu();
    if (QAction* pasteAction = pasteEntry(*menu); pasteAction != nullptr) {
        pasteAction->disconnect(edit);
        connect(pasteAction, &QAction::triggered, edit, [edit] { paste(edit); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}
