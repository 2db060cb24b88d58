#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <map>
#include <optional>
#include <string>

// The watched client program (pldconsole-monitors-scenario) run from the program folder: what it reports
// of its frame, its standard error and its end.
class MonitorsConsoleProcess {
public:
    // How long a watched program and its instances are given for each step on a loaded machine.
    static constexpr std::chrono::seconds kPatience{120};

    MonitorsConsoleProcess(const QStringList& arguments, const QProcessEnvironment& environment);
    ~MonitorsConsoleProcess();
    MonitorsConsoleProcess(const MonitorsConsoleProcess&) = delete;
    MonitorsConsoleProcess& operator=(const MonitorsConsoleProcess&) = delete;

    // Processes events until the latest report of `key` is `value` (two minutes at most, or until the program
    // ends).
    bool waitForReport(const std::string& key, const std::string& value);
    // The latest report of `key`, empty when there was none.
    std::string reported(const std::string& key);
    // The exit status once the program has ended by itself (two minutes at most), nothing otherwise.
    std::optional<int> waitForExit();
    // Its standard error so far, which the programs it started share.
    QByteArray errors();
    // Whether a sanitizer reported a fault on that standard error.
    bool sanitizerReported();

private:
    void readReports();

    QProcess program_;
    QByteArray errors_;
    qsizetype parsed_ = 0;
    std::map<std::string, std::string> reports_;
};
