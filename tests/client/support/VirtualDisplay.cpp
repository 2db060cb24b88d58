#include "VirtualDisplay.h"

#include <QDeadlineTimer>

namespace testsupport {

VirtualDisplay::VirtualDisplay(const QString& size) {
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), size});
    server_.start();
    if (!server_.waitForStarted(5000)) {
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (!server_.canReadLine() && !deadline.hasExpired()) {
        server_.waitForReadyRead(100);
    }
    if (server_.canReadLine()) {
        name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());
    }
}

VirtualDisplay::~VirtualDisplay() {
    server_.terminate();
    server_.waitForFinished(5000);
}

QProcessEnvironment VirtualDisplay::environment(const QString& leaksFile) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!leaksFile.isEmpty()) {
        environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + leaksFile);
    }
    // The X client library hands strings without their end to strndup, which strict checks take for an
    // overflow.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                           .remove(QStringLiteral("strict_string_checks=1")));
    return environment;
}

} // namespace testsupport
