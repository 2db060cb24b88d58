#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The secrets that the clients would otherwise carry built in, in the settings file "security" of the
// organisation "QuorPld" ("<data folder>/security.ini", mode 0600). PLDConsole and Savetide read the same
// file and share the same defaults, so that either reads the passwords the other stored. Neither value is
// ever logged.

// The key of the stored-password cipher when the file names none.
inline constexpr uint64_t kDefaultTextCipherKey = 0x3A5C9E17B2D4F608;
// The built-in administrator's password without a setting.
inline constexpr char kDefaultBuiltInAdministratorPassword[] = "velko";

// "TextCipher/key", 16 hexadecimal digits, read once per process (once per data folder) at the first call;
// the default key when the file or the key is missing. Nothing while the file is damaged (securityFileFault):
// the passwords were stored under the key it held, and the built-in key in its place would open those that
// were stored under it while the file names another. Any thread may call.
std::optional<uint64_t> textCipherKey();

// "BuiltInAdministrator/password", read at every call; "velko" when it is missing. Empty while the file is
// damaged (securityFileFault): a damaged file must not open the client to the built-in password.
QString builtInAdministratorPassword();
// The same without the damage check, for a caller that has just found securityFileFault() empty.
QString storedBuiltInAdministratorPassword();

// "<data folder>/security.ini".
QString securityFilePath();

// What is wrong with the file, for the operator: no readable settings file (SettingsFileCheck), or a
// "TextCipher/key" that is not 16 hexadecimal digits. Empty when it is sound or missing. Any thread.
QString securityFileFault();

// A damaged file is reported by name, with what it keeps from working and how to repair it, and a copy of it
// kept (DamagedDataFiles::copyAside); the file itself stays, and with it the refusal of every stored password
// and of the built-in one, until it is repaired. The programs call it once at their start.
void reportDamagedSecurityFile();
