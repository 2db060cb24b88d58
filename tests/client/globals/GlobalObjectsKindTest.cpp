// The singleton's channel client: the kind the program chose before first use goes into its handshake, and
// commands that come over the channel reach the singleton. The first singleton of this program is made here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "WaitUntil.h"
#include "core/IfGlobalObjects.h"
#include "core/IpcChannelName.h"

namespace {

// Plays the server of the channel against the singleton's client within one process. The server
// listens first, then the kind is set, and only then is the singleton asked for, because its
// handshake has to carry that kind. The test reads the handshake from the accepted socket and
// writes two commands back through it. Both ends live in the same thread, so each wait has to run
// the event loop itself.
TEST(GlobalObjectsKind, TheChosenKindIsAnnouncedAndChannelCommandsArrive) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Must precede listen: on Unix QLocalServer puts a plain name into the temporary folder, which
    // Qt takes from TMPDIR. The socket of this test thus stays apart from that of a running
    // client.
    qputenv("TMPDIR", folder.path().toUtf8());
    QLocalServer server;
    ASSERT_TRUE(server.listen(QString::fromLatin1(kIpcServerName)));

    IfGlobalObjects::setClientKind(IfGlobalObjects::kSavetideClientKind);
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();

    QLocalSocket* peer = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QCoreApplication::processEvents();
        if (!peer)
            peer = server.nextPendingConnection();
        return peer && globals->getIpcClient()->isConnected();
    }));
    QByteArray handshake;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QCoreApplication::processEvents();
        // A stream socket may deliver the text in pieces, so they are collected until the closing
        // tag is there.
        handshake += peer->readAll();
        return handshake.contains("</CMD>");
    }));
    EXPECT_EQ(handshake, "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"" +
                             QByteArray::number(QCoreApplication::applicationPid()) +
                             "\" type=\"2\"/>\n</CMD>\n");

    QSignalSpy modified(globals, &IfGlobalObjects::monitorModified);
    // Two commands in one write, which the client has to separate. The language command goes
    // first, so that waiting for the signal of the second covers it too.
    peer->write("<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"1006\">Language=Korean</CMD>\n"
                "<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"1008\"></CMD>\n");
    peer->flush();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return modified.count() == 1;
    }));
    EXPECT_EQ(globals->getLanguage(), QStringLiteral("Korean"));
    EXPECT_EQ(globals->getFontFamily(), QStringLiteral("Droid Sans Fallback"));
}

} // namespace
