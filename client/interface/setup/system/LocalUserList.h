#pragma once

#include "interface/setup/system/LocalUserRecord.h"

#include <QList>
#include <QString>

// The client's local user accounts, held by value in list order. The UI globals holder owns the one list
// of the process; it starts empty.
class LocalUserList {
public:
    LocalUserList();
    ~LocalUserList();

private:
    QList<LocalUserRecord> users_;
    QString name_;
    LocalUserRecord record_;
};
