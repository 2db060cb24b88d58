#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

class QProcess;

// The 7-Zip console program: "<program folder>/7z/7z" when the installation ships one, else `7z` on the
// PATH. It runs with an argument list and no shell, so a name with blanks, quotes or shell signs is only a
// name. Each run blocks the calling thread until 7-Zip ends, at most the time limit (then it is killed).
// Any thread; one object per task.
class SevenZipRunner {
public:
    // The exit code of a run that did not start, crashed or was killed at the time limit.
    static constexpr int kNotRun = -1;
    // The device time-out.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};

    struct PipedCodes {
        int first = kNotRun;
        int second = kNotRun;
    };

    // An empty folder stands for the program's own folder.
    explicit SevenZipRunner(const QString& programFolder = QString(),
                            std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    // The program's full path; empty when there is none.
    QString program() const { return program_; }
    // The folder the runs start in; the caller's when empty. 7-Zip reads "*" in an "-o" folder as the
    // archive's name, so an extraction into a folder of any name runs there without "-o".
    void setWorkingFolder(const QString& folder) { workingFolder_ = folder; }

    // One run, reading `inputFile` (nothing when empty) as its standard input; its exit code. `output`, when
    // given, gets what it wrote to its standard output.
    int run(const QStringList& arguments, const QString& inputFile = QString(), QByteArray* output = nullptr) const;
    // Two runs joined by a pipe, as "7z <first> | 7z <second>": the first reads `inputFile`, the second's
    // standard output goes to `output` when given. Both exit codes.
    PipedCodes runPiped(const QStringList& first, const QStringList& second, const QString& inputFile = QString(),
                        QByteArray* output = nullptr) const;

private:
    // The working folder, standard error discarded.
    void prepare(QProcess& process) const;
    static void readFrom(QProcess& process, const QString& inputFile);
    // Waits for the started process to end; its exit code, kNotRun when it could not run to its end.
    int finish(QProcess& process, QByteArray* output) const;

    QString program_;
    std::chrono::milliseconds timeLimit_;
    QString workingFolder_;
};
