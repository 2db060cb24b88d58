/*
 * Operates a popup menu from a timer, since the code that opens a menu may not return until it
 * closes. The first popup found is recorded item by item, then the path of one or two texts is
 * followed with key presses; an empty path or an unknown first text closes the menu. Create the
 * driver before the menu opens, and use one driver per menu.
 */
#include "PortMenuDriver.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace viewpagetest {

namespace {

constexpr int kPollMs = 10;

QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The item of the submenu that the top menu opens once it is shown.
void chooseInSubmenu(QMenu* top, const QString& text) {
    // The top menu owns the timer, so polling ends with the menu at the latest.
    auto* poll = new QTimer(top);
    QObject::connect(poll, &QTimer::timeout, top, [top, poll, text] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (open == nullptr || open == top) {
            return;
        }
        poll->stop();
        open->setActiveAction(actionNamed(open, text));
        QTest::keyClick(open, Qt::Key_Return);
    });
    poll->start(kPollMs);
}

} // namespace

PortMenuDriver::PortMenuDriver(QStringList path) : path_(std::move(path)), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { watch(); });
    timer_->start(kPollMs);
}

PortMenuDriver::~PortMenuDriver() {
    delete timer_;
}

void PortMenuDriver::watch() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || opened_) {
        return;
    }
    // Choosing an item can run further event handling, so polling stops first and no later popup
    // is taken for the menu.
    timer_->stop();
    take(menu);
}

void PortMenuDriver::take(QMenu* menu) {
    opened_ = true;
    menuEnabled_ = menu->isEnabled();
    // The items are copied before any key is sent, because the menu may be gone after the choice.
    for (const QAction* action : menu->actions()) {
        MenuItem item{action->text(), action->isEnabled(), {}, action->icon()};
        if (const QMenu* submenu = action->menu()) {
            for (const QAction* inner : submenu->actions()) {
                item.submenu << inner->text();
            }
        }
        items_ << item;
    }
    if (path_.isEmpty()) {
        menu->close();
        return;
    }
    QAction* first = actionNamed(menu, path_.first());
    if (first == nullptr) {
        menu->close();
        return;
    }
    menu->setActiveAction(first);
    if (path_.size() > 1) {
        // Polling has to be running before the Right key opens the submenu.
        chooseInSubmenu(menu, path_.at(1));
        QTest::keyClick(menu, Qt::Key_Right);
    } else {
        QTest::keyClick(menu, Qt::Key_Return);
    }
}

QStringList PortMenuDriver::texts() const {
    QStringList all;
    for (const MenuItem& each : items_) {
        all << each.text;
    }
    return all;
}

// Gives the first item with this text, or null; the pointer refers into the driver's own list and
// ends with it.
const MenuItem* PortMenuDriver::item(const QString& text) const {
    for (const MenuItem& each : items_) {
        if (each.text == text) {
            return &each;
        }
    }
    return nullptr;
}

} // namespace viewpagetest
