/*
 * Starts the scenario program and follows it through its standard error. Every query first drains
 * the pipe into one growing buffer, whose complete lines with the report prefix update a map of
 * latest values; the waits process events while they poll that map or the process state.
 */
#include "MonitorsConsoleProcess.h"

#include <QCoreApplication>

#include <chrono>

#include "SanitizerReport.h"
#include "WaitWithEvents.h"

namespace {

const QByteArray kReportPrefix = "scenario: ";

} // namespace

MonitorsConsoleProcess::MonitorsConsoleProcess(const QStringList& arguments,
                                               const QProcessEnvironment& environment) {
    program_.setProcessEnvironment(environment);
    program_.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pldconsole-monitors-scenario"),
                   arguments);
}

MonitorsConsoleProcess::~MonitorsConsoleProcess() {
    // A program still running is killed and waited for, so none outlives its test.
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished();
    }
}

bool MonitorsConsoleProcess::waitForReport(const std::string& key, const std::string& value) {
    // The program's end also stops the wait, as no further report can come; the value is then
    // looked up once more to tell the two outcomes apart.
    testsupport::waitWithEvents(
        [&] { return reported(key) == value || program_.state() == QProcess::NotRunning; }, kPatience);
    return reported(key) == value;
}

std::string MonitorsConsoleProcess::reported(const std::string& key) {
    readReports();
    const auto found = reports_.find(key);
    return found == reports_.end() ? std::string() : found->second;
}

std::optional<int> MonitorsConsoleProcess::waitForExit() {
    const bool ended =
        testsupport::waitWithEvents([this] { return program_.state() == QProcess::NotRunning; }, kPatience);
    readReports();
    if (!ended || program_.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return program_.exitCode();
}

QByteArray MonitorsConsoleProcess::errors() {
    readReports();
    return errors_;
}

bool MonitorsConsoleProcess::sanitizerReported() {
    return testsupport::hasSanitizerReport(errors());
}

void MonitorsConsoleProcess::readReports() {
    errors_ += program_.readAllStandardError();
    // `parsed_` stays just past the last newline, so a line that a read cut short is taken up
    // whole by a later call.
    for (qsizetype end = errors_.indexOf('\n', parsed_); end >= 0; end = errors_.indexOf('\n', parsed_)) {
        const QByteArray line = errors_.mid(parsed_, end - parsed_);
        parsed_ = end + 1;
        if (!line.startsWith(kReportPrefix)) {
            continue;
        }
        const QByteArray entry = line.mid(kReportPrefix.size());
        const qsizetype space = entry.indexOf(' ');
        // Only the first space separates: "scenario: size 1280 720" stores "1280 720" under
        // "size", replacing any earlier value.
        reports_[entry.left(space).toStdString()] =
            space < 0 ? std::string() : entry.mid(space + 1).toStdString();
    }
}
