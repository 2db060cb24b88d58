/*
 * Runs an external console program and turns every outcome into an exit code. The program is
 * looked up once, at construction; each run then makes its own QProcess, sets it up through
 * prepare and readFrom, starts it and leaves the waiting to finish. The redirections must be set
 * before the start, because QProcess applies them when it launches the program.
 */
#include "core/SevenZipRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString findProgram(const QString& programFolder) {
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const QFileInfo shipped(folder + QStringLiteral("/7z/7z"));
    if (shipped.isFile() && shipped.isExecutable()) {
        return shipped.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("7z"));
}

} // namespace

SevenZipRunner::SevenZipRunner(const QString& programFolder, std::chrono::milliseconds timeLimit)
    : program_(findProgram(programFolder)), timeLimit_(timeLimit) {}

int SevenZipRunner::run(const QStringList& arguments, const QString& inputFile, QByteArray* output) const {
    // With no program found, nothing is started and the caller gets the same code as for a failed
    // run.
    if (program_.isEmpty()) {
        return kNotRun;
    }
    QProcess process;
    prepare(process);
    readFrom(process, inputFile);
    process.start(program_, arguments);
    return finish(process, output);
}

SevenZipRunner::PipedCodes SevenZipRunner::runPiped(const QStringList& first, const QStringList& second,
                                                    const QString& inputFile, QByteArray* output) const {
    PipedCodes codes;
    if (program_.isEmpty()) {
        return codes;
    }
    QProcess writer;
    QProcess reader;
    prepare(writer);
    prepare(reader);
    writer.setStandardOutputProcess(&reader);
    readFrom(writer, inputFile);
    writer.start(program_, first);
    reader.start(program_, second);
    // The reader is awaited first, since its end decides whether the writer may go on. Were the
    // writer left alive after a failed reader, it could block on a full pipe until the time limit.
    codes.second = finish(reader, output);
    if (codes.second == kNotRun) {
        // Nobody reads what the writer still has to say.
        writer.kill();
    }
    codes.first = finish(writer, nullptr);
    return codes;
}

void SevenZipRunner::prepare(QProcess& process) const {
    if (!workingFolder_.isEmpty()) {
        process.setWorkingDirectory(workingFolder_);
    }
    process.setStandardErrorFile(QProcess::nullDevice());
}

void SevenZipRunner::readFrom(QProcess& process, const QString& inputFile) {
    // The null device gives an immediate end of input, so a program that asks a question does not
    // wait for an answer.
    process.setStandardInputFile(inputFile.isEmpty() ? QProcess::nullDevice() : inputFile);
}

int SevenZipRunner::finish(QProcess& process, QByteArray* output) const {
    // Starting and running are timed separately, each with the full limit.
    if (!process.waitForStarted(static_cast<int>(timeLimit_.count()))) {
        return kNotRun;
    }
    if (!process.waitForFinished(static_cast<int>(timeLimit_.count()))) {
        process.kill();
        // Waits for the killed process to be gone before its QProcess is destroyed.
        process.waitForFinished();
        return kNotRun;
    }
    if (output != nullptr) {
        *output = process.readAllStandardOutput();
    }
    // After a crash the exit code means nothing, so kNotRun takes its place.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : kNotRun;
}
