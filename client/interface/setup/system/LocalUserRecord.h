#pragma once

#include <cstdint>

// One local user account, the same 144 bytes in memory and in the local user file. Texts are UTF-8,
// NUL-padded; in the file the password field holds the enciphered password text.
struct LocalUserRecord {
    char userName[32];
    char password[48];
    char description[64];
};
static_assert(sizeof(LocalUserRecord) == 144, "a local user record is 144 bytes in memory and in the file");
