/*
 * A 10 ms timer looks for an active popup menu. The first QMenu it finds is noted entry by entry,
 * handed to the hook while still open, and then answered with the keyboard or closed. The object
 * has to exist before the menu opens, because a menu with its own event loop returns only after
 * the answer.
 */
#include "MenuAnswer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <utility>

namespace cameratreetest {

MenuAnswer::MenuAnswer(QString choice) : choice_(std::move(choice)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(10);
}

QImage MenuAnswer::pictureOf(const QIcon& icon) {
    return icon.pixmap(20, 20).toImage();
}

const MenuAnswer::Entry* MenuAnswer::entry(const QString& text) const {
    for (const Entry& each : entries) {
        if (each.text == text) {
            return &each;
        }
    }
    return nullptr;
}

void MenuAnswer::answer() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return;
    }
    // Stopped before the hook runs: a hook that processes events would otherwise let the timer
    // call answer() again and note the entries twice.
    timer_.stop();
    seen = true;
    active = menu->activeAction() != nullptr ? menu->activeAction()->text() : QString();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        entries.push_back({action->text(), action->isEnabled(), pictureOf(action->icon())});
        chosen = action->text() == choice_ ? action : chosen;
    }
    if (whileOpen) {
        whileOpen();
    }
    if (chosen == nullptr) {
        menu->close();
        return;
    }
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace cameratreetest
