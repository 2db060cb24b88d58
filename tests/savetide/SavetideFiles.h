#pragma once

#include <QProcess>

#include <optional>
#include <string>
#include <vector>

#include "ScopedDataFolder.h"

// The scheduled-backup program's files in a test's data folder, read with the command-line tools.
namespace savetidefiles {

// "<data folder>/QuorPld/Savetide/<name>".
std::string savetideFile(const testsupport::ScopedDataFolder& data, const std::string& name);

// The five files of a log family, "<stem>_1.txt" to "<stem>_5.txt": a test process may be at any of them.
std::vector<std::string> logFamilyFiles(const testsupport::ScopedDataFolder& data, const std::string& stem);

// A task database's seed for tests that find it back: 3 recording keep days and the storage folder
// "/backup/kept".
inline constexpr char kSeedKeepDaysAndStorage[] =
    "UPDATE setting SET recordingKeepDays = 3; "
    "INSERT INTO storage (uid, path, recycle) VALUES ('{s}', '/backup/kept', 1);";

// A file's whole content; empty when it cannot be read.
std::string fileBytes(const std::string& path);

// What `sqlite3 <file> <sql>` prints, one row a line, columns joined by "|"; nothing when it failed.
std::optional<std::vector<std::string>> sqliteRows(const std::string& file, const std::string& sql);

// The lines of the files that match the extended regular expression (`grep -E -h`); empty when none does.
// Missing files are left out.
std::vector<std::string> grepLines(const std::string& pattern, const std::vector<std::string>& files);

// Another program that holds the database file locked (BEGIN EXCLUSIVE) from its construction until letGo or
// its end.
class DatabaseLockHolder {
public:
    explicit DatabaseLockHolder(const std::string& file);
    ~DatabaseLockHolder();
    DatabaseLockHolder(const DatabaseLockHolder&) = delete;
    DatabaseLockHolder& operator=(const DatabaseLockHolder&) = delete;

    // The lock was taken.
    bool holding() const { return holding_; }
    // Commits and ends; true when the program ended well.
    bool letGo();

private:
    QProcess holder_;
    bool holding_ = false;
};

} // namespace savetidefiles
