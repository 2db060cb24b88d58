#include "LocalChannelFixture.h"

#include "core/IPCClient.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <memory>

namespace {

// How long a program may take to start when the machine is busy (sanitizer builds start slowly).
constexpr int kStartPatienceMs = 30000;

// The host program in the test's own temporary folder, with clients of this process.
class LocalChannelHostTest : public LocalChannelFixture {
protected:
    void TearDown() override {
        for (auto& host : hosts_) {
            host->kill();
            host->waitForFinished();
        }
        LocalChannelFixture::TearDown();
    }

    QProcess* startHost(const QStringList& arguments = {}) {
        auto host = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), folder());
        host->setProcessEnvironment(environment);
        host->start(QStringLiteral("./local-channel-host"), arguments);
        EXPECT_TRUE(host->waitForStarted());
        EXPECT_TRUE(spinUntil([&] {
            QLocalSocket probe;
            probe.connectToServer(QStringLiteral("QV7100_IPC"));
            return probe.waitForConnected(100);
        }, kStartPatienceMs));
        hosts_.push_back(std::move(host));
        return hosts_.back().get();
    }

    IPCClient* addClient(int kind, ReceivedCommands* received) {
        auto client = std::make_unique<IPCClient>(QStringLiteral("127.0.1.1"), 888, kind);
        QObject::connect(client.get(), &IPCClient::recvCmd,
                         [received](int id, const QString& text) { received->append({id, text}); });
        EXPECT_TRUE(spinUntil([&] { return client->isConnected(); }));
        clients_.push_back(std::move(client));
        return clients_.back().get();
    }

    QString socketPath() const { return folder() + QStringLiteral("/QV7100_IPC"); }

    std::vector<std::unique_ptr<QProcess>> hosts_;
    std::vector<std::unique_ptr<IPCClient>> clients_;
};

QByteArray handshakePackage(int kind) {
    return "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"99999\" type=\"" +
           QByteArray::number(kind) + "\"/>\n</CMD>\n";
}

TEST_F(LocalChannelHostTest, RelaysByRoutingTypeAndHandlesItsOwnCommands) {
    QProcess* host = startHost();
    ReceivedCommands p1, p2, s;
    IPCClient* clientP1 = addClient(1, &p1);
    IPCClient* clientP2 = addClient(1, &p2);
    addClient(2, &s);
    // socat as the kind-0 client: it relays its standard input to the host and the host's bytes to its output.
    QProcess kind0;
    kind0.start(QStringLiteral("socat"), {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + socketPath()});
    ASSERT_TRUE(kind0.waitForStarted());
    kind0.write(handshakePackage(0));
    // Registered once a package for kind-0 clients reaches it.
    QByteArray atKind0;
    ASSERT_TRUE(spinUntil([&] {
        clientP1->sendToServer(3, 2999, QStringLiteral("ping"));
        spinFor(100);
        atKind0 += kind0.readAllStandardOutput();
        return atKind0.contains("id=\"2999\"");
    }, kStartPatienceMs));
    spinFor(300);

    const struct {
        IPCClient* sender;
        int type;
        int id;
        QString text;
        bool toP1, toP2, toS, toKind0;
        int receivedId;
    } cases[] = {
        {clientP1, 2, 2001, QStringLiteral("a&b<c"), false, true, true, true, 2001},
        {clientP1, 4, 2004, QStringLiteral("four"), true, true, false, false, 2004},
        {clientP1, 5, 3001, QStringLiteral("five"), false, false, true, false, 3001},
        {clientP1, 3, 2007, QStringLiteral("three"), false, false, false, true, 2007},
        {clientP2, 2, 1005, QStringLiteral("lang"), true, false, true, true, 2},
        // The answer to command 3, sent to the host, reaches the other programs too.
        {clientP2, 0, 2005, QStringLiteral("monitor=1"), true, false, true, true, 2005},
    };
    for (const auto& c : cases) {
        p1.clear();
        p2.clear();
        s.clear();
        kind0.readAllStandardOutput();
        c.sender->sendToServer(c.type, c.id, c.text);
        const ReceivedCommands expected{{c.receivedId, c.text}};
        spinUntil([&] {
            return (!c.toP1 || p1 == expected) && (!c.toP2 || p2 == expected) && (!c.toS || s == expected);
        });
        spinFor(300);
        EXPECT_EQ(p1, c.toP1 ? expected : ReceivedCommands{}) << c.id;
        EXPECT_EQ(p2, c.toP2 ? expected : ReceivedCommands{}) << c.id;
        EXPECT_EQ(s, c.toS ? expected : ReceivedCommands{}) << c.id;
        atKind0 = kind0.readAllStandardOutput();
        EXPECT_EQ(atKind0.contains("id=\"" + QByteArray::number(c.receivedId) + "\""), c.toKind0) << c.id;
    }
    EXPECT_TRUE(spinUntil([&] { return host->canReadLine(); }));
    spinFor(100);
    const QByteArray printed = host->readAllStandardOutput();
    EXPECT_EQ(printed, "1005 lang\n2005 monitor=1\n");
}

TEST_F(LocalChannelHostTest, SilentClientIsClosedWhileOthersTalk) {
    // The talk below must fit in the handshake wait, with room for a busy machine.
    constexpr int kHandshakeWaitMs = 10000;
    startHost({QStringLiteral("--handshake-wait"), QString::number(kHandshakeWaitMs)});
    QDeadlineTimer handshakeWait(kHandshakeWaitMs);
    QLocalSocket silent;
    silent.connectToServer(QStringLiteral("QV7100_IPC"));
    ASSERT_TRUE(silent.waitForConnected(kStartPatienceMs));
    ReceivedCommands a, b;
    IPCClient* clientA = addClient(1, &a);
    addClient(1, &b);
    // Sent again until it arrives: the host reads its sockets in no set order, so a busy machine may have it
    // read the first one before the other client's handshake.
    ASSERT_TRUE(spinUntil([&] {
        clientA->sendToServer(2, 2003, QStringLiteral("meanwhile"));
        spinFor(100);
        return !b.isEmpty();
    }, kHandshakeWaitMs / 2));
    ASSERT_FALSE(handshakeWait.hasExpired()) << "the talk took longer than the wait; nothing to tell";
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(spinUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));

    // Too late: a handshake after the wait registers nothing, so the silent socket got no relay either.
    EXPECT_FALSE(silent.bytesAvailable() > 0);
}

TEST_F(LocalChannelHostTest, SocketIsTheUsersOnlyAndAKilledHostsFileIsReused) {
    QProcess* first = startHost();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(socketPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u);

    first->kill();
    first->waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(socketPath()));
    startHost();
    ReceivedCommands received;
    EXPECT_TRUE(addClient(1, &received)->isConnected());
}

TEST_F(LocalChannelHostTest, SecondHostRefusesWhileTheFirstAnswers) {
    startHost();
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder());
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral("./local-channel-host"), {});
    ASSERT_TRUE(second.waitForFinished(kStartPatienceMs));
    EXPECT_EQ(second.exitCode(), 1);
}

// The host goes (it ended, or closed the client to give its place to another) and comes back: the client
// joins again by itself, shakes hands anew and gets each package once.
TEST_F(LocalChannelHostTest, AClientJoinsAgainByItselfAfterTheHostClosedIt) {
    QProcess* first = startHost();
    ReceivedCommands received;
    IPCClient* client = addClient(2, &received);
    first->kill();
    first->waitForFinished();
    ASSERT_TRUE(spinUntil([&] { return !client->isConnected(); }));

    startHost();
    ASSERT_TRUE(spinUntil([&] { return client->isConnected(); }, kStartPatienceMs));
    ReceivedCommands other;
    IPCClient* sender = addClient(1, &other);
    // Sent again, each package its own text, until one arrives: the host may read a package before the
    // sender's handshake.
    QStringList sent;
    ASSERT_TRUE(spinUntil([&] {
        sent.append(QStringLiteral("after the return %1").arg(sent.size()));
        sender->sendToServer(5, 2003, sent.last());
        spinFor(100);
        return !received.isEmpty();
    }));
    spinFor(300);
    QStringList texts;
    for (const auto& [id, text] : received) {
        EXPECT_EQ(id, 2003);
        EXPECT_TRUE(sent.contains(text)) << text.toStdString();
        EXPECT_FALSE(texts.contains(text)) << "twice: " << text.toStdString();
        texts.append(text);
    }
}

} // namespace
