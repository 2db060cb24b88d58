// The host of the local channel "QV7100_IPC": accepts the clients, relays their packages by routing type
// and prints every command meant for the host as "<id> <text>".

#include "core/IPCServer.h"
#include "core/SocketIPCServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Taken from the transport's own constants, so the help text and the values used for missing
// options follow it when they change.
constexpr int kDefaultClientLimit = SocketIPCServer::kDefaultClientLimit;
constexpr int kDefaultHandshakeWaitMs = SocketIPCServer::kDefaultHandshakeWaitMs;
constexpr int kDefaultIdleBoundMs = SocketIPCServer::kDefaultIdleBoundMs;

// Gives the fallback when the option was not set, and -1 when its text is no number, is zero or is
// negative: "--clients 8" yields 8 and "--clients 0" yields -1. The fallback is returned
// unchecked, which lets a caller pass 0 to mean "not set".
int positiveValue(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback) {
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    return ok && value > 0 ? value : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hosts the local channel QV7100_IPC in the temporary folder."));
    parser.addHelpOption();
    const QCommandLineOption clientLimit(QStringLiteral("clients"), QStringLiteral("Most clients at once."),
                                         QStringLiteral("count"), QString::number(kDefaultClientLimit));
    const QCommandLineOption handshakeWait(QStringLiteral("handshake-wait"),
                                           QStringLiteral("How long a new client may take to shake hands."),
                                           QStringLiteral("ms"), QString::number(kDefaultHandshakeWaitMs));
    const QCommandLineOption idleBound(QStringLiteral("idle-bound"),
                                       QStringLiteral("How long a client must have said nothing before a new "
                                                      "client may take its place when all are taken."),
                                       QStringLiteral("ms"), QString::number(kDefaultIdleBoundMs));
    const QCommandLineOption stopAfter(QStringLiteral("stop-after"), QStringLiteral("Stop after this long."),
                                       QStringLiteral("ms"));
    parser.addOptions({clientLimit, handshakeWait, idleBound, stopAfter});
    parser.process(application);

    const int limit = positiveValue(parser, clientLimit, kDefaultClientLimit);
    const int wait = positiveValue(parser, handshakeWait, kDefaultHandshakeWaitMs);
    const int idle = positiveValue(parser, idleBound, kDefaultIdleBoundMs);
    // Here 0 means that the option was left out and the host runs on without a time limit, while
    // -1 still marks a bad value.
    const int lifetime = positiveValue(parser, stopAfter, 0);
    if (limit < 0 || wait < 0 || idle < 0 || lifetime < 0 || !parser.positionalArguments().isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    // Declared before the server that is given its address, so it is destroyed after it.
    SocketIPCServer transport(limit, wait, nullptr, idle);
    // Listening comes first, so a name that cannot be had ends the program with 1 before a server
    // is set up.
    if (!transport.listen()) {
        std::fprintf(stderr, "local-channel-host: cannot listen on %s\n", qPrintable(transport.fullServerName()));
        return 1;
    }
    IPCServer server(&transport);
    QObject::connect(&server, &IPCServer::processCmd, [](int commandId, const QString& text) {
        std::printf("%d %s\n", commandId, text.toUtf8().constData());
        // Output to a pipe or a file is held back in a buffer. Without the flush, a program
        // reading the commands would get them late, in blocks.
        std::fflush(stdout);
    });
    // The time runs out inside the event loop started below. Without the check, a lifetime of 0
    // would stop the host as soon as that loop runs.
    if (lifetime > 0)
        QTimer::singleShot(lifetime, &application, &QCoreApplication::quit);
    // Goes to stderr, so stdout holds only the command lines. It appears only once listening has
    // succeeded, so whoever starts the host can wait for it.
    std::fprintf(stderr, "listening %s\n", qPrintable(transport.fullServerName()));
    return application.exec();
}
