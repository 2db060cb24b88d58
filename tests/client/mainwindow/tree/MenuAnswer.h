#pragma once

#include <QIcon>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace cameratreetest {

// Answers the next popup menu: notes its entries and its active entry, then chooses the entry of the given
// text, or closes the menu when there is none.
class MenuAnswer {
public:
    struct Entry {
        QString text;
        bool enabled = false;
        QImage picture;
    };

    explicit MenuAnswer(QString choice = QString());

    // The 20 x 20 picture a menu entry shows for the icon.
    static QImage pictureOf(const QIcon& icon);
    const Entry* entry(const QString& text) const;

    // Runs while the menu is open, before the choice.
    std::function<void()> whileOpen;
    bool seen = false;
    std::vector<Entry> entries;
    QString active;

private:
    void answer();

    QString choice_;
    QTimer timer_;
};

} // namespace cameratreetest
