#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QTimer;

namespace viewpagetest {

// One item of an open menu as the operator sees it.
struct MenuItem {
    QString text;
    bool enabled = false;
    // The texts of its submenu's items.
    QStringList submenu;
    QIcon icon;
};

// Takes the next popup menu that opens: records its items, then chooses the item at `path` (a submenu's text
// followed by its item's text) with the keyboard, or closes the menu when `path` is empty.
class PortMenuDriver {
public:
    explicit PortMenuDriver(QStringList path = {});
    ~PortMenuDriver();
    PortMenuDriver(const PortMenuDriver&) = delete;
    PortMenuDriver& operator=(const PortMenuDriver&) = delete;

    bool opened() const { return opened_; }
    bool menuEnabled() const { return menuEnabled_; }
    const QList<MenuItem>& items() const { return items_; }
    QStringList texts() const;
    const MenuItem* item(const QString& text) const;

private:
    void watch();
    void take(QMenu* menu);

    QStringList path_;
    bool opened_ = false;
    bool menuEnabled_ = false;
    QList<MenuItem> items_;
    QTimer* timer_;
};

} // namespace viewpagetest
