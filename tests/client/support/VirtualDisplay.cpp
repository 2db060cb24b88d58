#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>

namespace testsupport {

VirtualDisplay::VirtualDisplay(const QString& size) {
    // Its messages go to a file: a pipe nobody reads would stall the server once full.
    if (errors_.open()) {
        server_.setStandardErrorFile(errors_.fileName());
    }
    // A display number drawn at random, not the lowest free one: a server of a test that just ended removes
    // its socket after giving up its lock, and would remove the socket of a server that took its number.
    constexpr int kFirstDisplay = 100;
    constexpr int kDisplays = 30000;
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts && name_.isEmpty(); ++attempt) {
        const int display = kFirstDisplay + static_cast<int>(QRandomGenerator::global()->bounded(kDisplays));
        if (startOn(display, size)) {
            name_ = QStringLiteral(":%1").arg(display);
        }
    }
}

bool VirtualDisplay::startOn(int display, const QString& size) {
    // With -displayfd the server writes the number once it takes connections.
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral(":%1").arg(display), QStringLiteral("-displayfd"),
                          QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          // No reset when the last client leaves: a client arriving then could be turned away.
                          QStringLiteral("-noreset"),
                          QStringLiteral("-screen"), QStringLiteral("0"), size});
    server_.start();
    if (!server_.waitForStarted(5000)) {
        return false;
    }
    const QDeadlineTimer deadline(60000);
    while (!server_.canReadLine() && server_.state() == QProcess::Running && !deadline.hasExpired()) {
        server_.waitForReadyRead(100);
    }
    if (server_.canReadLine() && server_.readLine().trimmed().toInt() == display) {
        return true;
    }
    server_.kill();
    server_.waitForFinished(5000);
    return false;
}

VirtualDisplay::~VirtualDisplay() {
    server_.terminate();
    server_.waitForFinished(5000);
}

QProcessEnvironment VirtualDisplay::environment(const QString& leaksFile) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(kNoSessionBus));
    if (!leaksFile.isEmpty()) {
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + leaksFile);
    }
    // The X client library hands strings without their end to strndup, which strict checks take for an
    // overflow.
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")).remove(QStringLiteral("strict_string_checks=1")));
    return environment;
}

QString VirtualDisplay::describe() const {
    const QString state = server_.state() == QProcess::Running
                              ? QStringLiteral("runs")
                              : QStringLiteral("ended with %1").arg(server_.exitCode());
    QFile errors(errors_.fileName());
    const QByteArray printed = errors.open(QIODevice::ReadOnly) ? errors.readAll().right(2000) : QByteArray();
    return QStringLiteral("Xvfb %1 %2; it printed:\n%3").arg(name_, state, QString::fromLocal8Bit(printed));
}

} // namespace testsupport
