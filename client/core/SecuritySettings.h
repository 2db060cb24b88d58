#pragma once

#include <QString>

#include <cstdint>

// The secrets that the clients would otherwise carry built in, in the settings file "security" of the
// organisation "QuorPld" ("<data folder>/security.ini", mode 0600). PLDConsole and Savetide read the same
// file and share the same defaults, so that either reads the passwords the other stored. Neither value is
// ever logged.

// The key of the stored-password cipher without a valid setting.
inline constexpr uint64_t kDefaultTextCipherKey = 0x3A5C9E17B2D4F608;
// The built-in administrator's password without a setting.
inline constexpr char kDefaultBuiltInAdministratorPassword[] = "velko";

// "TextCipher/key", 16 hexadecimal digits, read once per process (once per data folder) at the first call;
// the default key when it is missing or malformed. Any thread may call.
uint64_t textCipherKey();

// "BuiltInAdministrator/password", read at every call; "velko" when it is missing.
QString builtInAdministratorPassword();
