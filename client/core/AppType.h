#pragma once

#include <QString>

// The role of a monitor: which kind of window it shows. Stored in the monitor settings by name.
enum AppType {
    APPTYPE_DISABLE = 0,
    APPTYPE_PREVIEW = 1,
    APPTYPE_PLAYBACK = 2,
    APPTYPE_EMAP = 3,
    APPTYPE_EVENTLOG = 4,
    APPTYPE_POS = 5,
    APPTYPE_ALARM = 6,
    APPTYPE_SETUP = 7,
};

// The role of an exact, case-sensitive name; -1 for a name not in the table.
int getAppTypeByName(const QString& name);

// The name of a role; empty for a number not in the table.
QString getAppTypeName(int appType);
