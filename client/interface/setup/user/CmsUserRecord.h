#pragma once

#include <QString>

#include <cstdint>

// One operator account of the client itself (not a recorder user), as the client user store loads it.
struct CmsUserRecord {
    // 1 administrator, 0 user; other values from the file are kept as they stand.
    int32_t level = 0;
    QString name;
    // Clear text; only the file holds it enciphered.
    QString password;
    QString description;
    bool preview = false;
    bool playback = false;
    bool setup = false;
    // The stored cipher text could not be read (a garbled entry, or no key while "security.ini" is damaged):
    // `password` is empty, and no password logs this user in.
    bool passwordUnreadable = false;
};
