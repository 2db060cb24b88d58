/*
 * Finds, reads and queries the files the scheduled-backup program leaves in a test's data folder.
 * Paths are built from the data folder first and then handed to the readers. Database and log
 * searches run sqlite3 and grep as separate programs and share one step that cuts their output
 * into lines, while whole files are read directly. A separate Python process can hold a database
 * locked; its standard input and output carry the signals for taking and releasing the lock.
 */
#include "SavetideFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CapturedProgram.h"

namespace savetidefiles {

namespace {

// The newline that ends the output adds no empty last line, so "a\nb\n" gives two lines and empty
// output gives none. An empty line in between is kept.
std::vector<std::string> splitLines(const std::vector<uint8_t>& output) {
    std::istringstream in(std::string(output.begin(), output.end()));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

std::string savetideFile(const testsupport::ScopedDataFolder& data, const std::string& name) {
    return data.dataFile("Savetide/" + name);
}

std::vector<std::string> logFamilyFiles(const testsupport::ScopedDataFolder& data, const std::string& stem) {
    std::vector<std::string> files;
    for (int number = 1; number <= 5; ++number) {
        files.push_back(savetideFile(data, stem + "_" + std::to_string(number) + ".txt"));
    }
    return files;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::string>> sqliteRows(const std::string& file, const std::string& sql) {
    // With -bail the shell stops at the first failing statement instead of going on to the next.
    const auto output = testsupport::CapturedProgram::run({"sqlite3", "-bail", file, sql});
    if (!output) {
        return std::nullopt;
    }
    return splitLines(*output);
}

std::vector<std::string> grepLines(const std::string& pattern, const std::vector<std::string>& files) {
    // "--" ends the options, so a pattern that begins with "-" is still read as the pattern.
    std::vector<std::string> arguments = {"grep", "-E", "-h", "--", pattern};
    // grep fails on a missing file even when another matches.
    std::copy_if(files.begin(), files.end(), std::back_inserter(arguments),
                 [](const std::string& file) { return std::filesystem::exists(file); });
    // Five entries are the fixed arguments alone. Without a file name grep would read standard
    // input instead.
    if (arguments.size() == 5) {
        return {};
    }
    const auto output = testsupport::CapturedProgram::run(arguments);
    return output ? splitLines(*output) : std::vector<std::string>();
}

DatabaseLockHolder::DatabaseLockHolder(const std::string& file) {
    // isolation_level=None stops Python from opening transactions itself, so the explicit BEGIN
    // and COMMIT decide how long the lock lasts. The flush is needed because output to a pipe is
    // buffered, and readline keeps the process waiting with the lock held.
    holder_.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sqlite3, sys\n"
                                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                  "c.execute('BEGIN EXCLUSIVE')\n"
                                  "print('locked', flush=True)\n"
                                  "sys.stdin.readline()\n"
                                  "c.execute('COMMIT')\n"),
                   QString::fromStdString(file)});
    // If the lock cannot be taken, the script ends without printing "locked" and holding_ stays
    // false.
    holding_ = holder_.waitForReadyRead(30000) && holder_.readLine().trimmed() == "locked";
}

DatabaseLockHolder::~DatabaseLockHolder() {
    // Reached with a live process when letGo was not called or timed out. The wait lets the
    // process end before its QProcess is destroyed.
    if (holder_.state() != QProcess::NotRunning) {
        holder_.kill();
        holder_.waitForFinished();
    }
}

bool DatabaseLockHolder::letGo() {
    // The newline ends the script's readline, after which it commits. A failed COMMIT raises an
    // exception in Python and so gives an exit code other than 0.
    holder_.write("\n");
    holder_.closeWriteChannel();
    return holder_.waitForFinished(30000) && holder_.exitStatus() == QProcess::NormalExit &&
           holder_.exitCode() == 0;
}

} // namespace savetidefiles
