/*
 * Polls for the active popup from a timer, because a menu run modally blocks its caller while its
 * own event loop still delivers timeouts.
 */
#include "MenuAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

MenuAnswerer::MenuAnswerer(const QString& choice) : choice_(choice) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
    poll_.start(10);
}

void MenuAnswerer::answer() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) {
        return;
    }
    QStringList entries;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator() && action->text() == choice_) {
            chosen = action;
        }
    }
    menus << entries;
    if (chosen != nullptr) {
        menu->setActiveAction(chosen);
        // Return triggers the active entry and closes the menu as a user would, so the code that
        // opened it gets its choice.
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        menu->close();
    }
}
