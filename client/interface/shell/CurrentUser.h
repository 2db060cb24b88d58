#pragma once

#include <QString>

// The client user logged in to this process, one record for the whole process: empty with no rights until a
// user is set, never cleared. It changes only through setCurrentUser and loginCurrentUser, which read the
// client user table afresh. GUI thread only; no lock.

// Whether the current user holds the right (a UserRightType value).
bool isCurrentUserAuthorized(int right);
// 0 when the password equals the current user's exactly, else 1.
int checkCurrentUserPassword(const QString& password);
QString getCurrentUserName();
// The current user's level; the user ID is not consulted.
int getCurrentUserLevel(const QString& userName);
// Takes the last user of the table with exactly this ID and keeps the ID as the last login name; an unknown
// ID changes nothing.
void setCurrentUser(const QString& userName);
// 0 and the user taken when the first user of the table with exactly this ID has exactly this password;
// 1 otherwise, and always for a user whose stored password cannot be read.
int loginCurrentUser(const QString& userName, const QString& password);
