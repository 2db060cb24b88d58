#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// Notes the entries of every popup menu that opens while it lives ("-" for a separator) and chooses the
// entry of the given text, or closes the menu when it has none.
class MenuAnswerer {
public:
    explicit MenuAnswerer(const QString& choice = QString());

    QList<QStringList> menus;

private:
    void answer();

    QString choice_;
    QTimer poll_;
};
