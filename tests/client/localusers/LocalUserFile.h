#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "interface/setup/system/LocalUserRecord.h"

// The local user file as the tests look at it: from outside, with stat, od and a Python script using struct.
namespace localusertest {

// A record of these texts, as the dialog fills one.
LocalUserRecord userRecord(const QString& name, const QString& password, const QString& description = {});

// `stat -c <format>` of the path, without its line end; empty when stat failed.
std::string statOf(const std::string& format, const std::string& path);
// The first four bytes as `od -An -tx1 -N4` shows them, spaces collapsed: "02 00 00 00".
std::string firstFourBytes(const std::string& path);

// One record as the script reads it. The password field's text is kept only when it is Base64 characters
// followed by zero bytes, else cipherText is empty and base64ThenZeros false.
struct FileRecord {
    std::string name;
    std::string description;
    std::string cipherText;
    bool base64ThenZeros = false;
};
struct FileContent {
    int count = 0;
    std::vector<FileRecord> records;
};
// Nothing when the script failed, the file's size is not 4 + 144 times its count, or a text is not UTF-8.
std::optional<FileContent> readWithPython(const std::string& path);

} // namespace localusertest
