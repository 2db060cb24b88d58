#include "LocalChannelFixture.h"

#include "core/IPCClient.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <memory>

namespace {

// A bare listening socket in place of the host: it sees the exact bytes a client writes and writes any
// bytes back.
class LocalChannelClientTest : public LocalChannelFixture {
protected:
    void SetUp() override {
        LocalChannelFixture::SetUp();
        ASSERT_TRUE(peer_.listen(QStringLiteral("QV7100_IPC")));
    }

    // A client of the given kind, connected and with its handshake already read.
    std::unique_ptr<IPCClient> connectClient(int kind, QByteArray* handshake = nullptr) {
        auto client = std::make_unique<IPCClient>(QStringLiteral("127.0.1.1"), 888, kind);
        QObject::connect(client.get(), &IPCClient::recvCmd,
                         [this](int id, const QString& text) { received_.append({id, text}); });
        EXPECT_TRUE(spinUntil([&] { return peer_.hasPendingConnections(); }));
        socket_ = peer_.nextPendingConnection();
        EXPECT_TRUE(spinUntil([&] { return client->isConnected() && socket_->bytesAvailable() > 0; }));
        const QByteArray bytes = socket_->readAll();
        if (handshake)
            *handshake = bytes;
        return client;
    }

    QByteArray readFromClient() {
        spinUntil([&] { return socket_->bytesAvailable() > 0; });
        spinFor(50);
        return socket_->readAll();
    }

    void writeToClient(const QByteArray& bytes) {
        socket_->write(bytes);
        socket_->flush();
    }

    static QByteArray package(int id, const QByteArray& text) {
        return "<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"" + QByteArray::number(id) + "\">" + text + "</CMD>\n";
    }

    QLocalServer peer_;
    QLocalSocket* socket_ = nullptr;
    ReceivedCommands received_;
};

TEST_F(LocalChannelClientTest, HandshakeIsTheFourLinePackageWithPidAndKind) {
    QByteArray handshake;
    auto client = connectClient(1, &handshake);
    const QByteArray expected = "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"" +
                                QByteArray::number(QCoreApplication::applicationPid()) +
                                "\" type=\"1\"/>\n</CMD>\n";
    EXPECT_EQ(handshake, expected);

    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    ASSERT_TRUE(xmllint.waitForStarted());
    xmllint.write(handshake);
    xmllint.closeWriteChannel();
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

TEST_F(LocalChannelClientTest, CommandsGoOutEscapedOnOneLine) {
    auto client = connectClient(1);
    const struct {
        int type;
        int id;
        QString text;
        QByteArray wire;
    } cases[] = {
        {2, 1001, QStringLiteral("{uuid}"), "<CMD type=\"2\" id=\"1001\">{uuid}</CMD>"},
        {2, 2007, QStringLiteral("a&b<c"), "<CMD type=\"2\" id=\"2007\">a&amp;b&lt;c</CMD>"},
        {2, 2, QString(), "<CMD type=\"2\" id=\"2\"></CMD>"},
        {5, 3001, QStringLiteral("Grüße"), "<CMD type=\"5\" id=\"3001\">Grüße</CMD>"},
    };
    for (const auto& c : cases) {
        client->sendToServer(c.type, c.id, c.text);
        EXPECT_EQ(readFromClient(), "<?xml version=\"1.0\"?>\n" + c.wire + "\n") << c.wire.toStdString();
    }
}

TEST_F(LocalChannelClientTest, FramingDeliversWholePackagesInOrder) {
    auto client = connectClient(1);

    writeToClient(package(2001, "one") + package(2002, "two"));
    ASSERT_TRUE(spinUntil([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_, (ReceivedCommands{{2001, "one"}, {2002, "two"}}));
    received_.clear();

    const QByteArray split = package(2003, "a&amp;b&lt;c");
    writeToClient(split.left(20));
    spinFor(100);
    EXPECT_TRUE(received_.isEmpty());
    writeToClient(split.mid(20));
    ASSERT_TRUE(spinUntil([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_.first(), qMakePair(2003, QStringLiteral("a&b<c")));
    received_.clear();

    writeToClient("garbage without a start " + package(2004, "after garbage"));
    ASSERT_TRUE(spinUntil([&] { return received_.size() == 1; }));
    EXPECT_EQ(received_.first(), qMakePair(2004, QStringLiteral("after garbage")));
}

TEST_F(LocalChannelClientTest, OverlongPackageIsDroppedAndTheNextDelivered) {
    auto client = connectClient(1);
    writeToClient("<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"7\">" + QByteArray(70 * 1024, 'x'));
    spinFor(100);
    writeToClient(package(2005, "valid"));
    ASSERT_TRUE(spinUntil([&] { return !received_.isEmpty(); }));
    spinFor(100);
    EXPECT_EQ(received_, (ReceivedCommands{{2005, "valid"}}));
}

TEST_F(LocalChannelClientTest, PackageWithoutCommandElementEmitsNothing) {
    auto client = connectClient(1);
    writeToClient("<?xml version=\"1.0\"?>\n<OTHER>x</CMD>\n" + package(2006, "next"));
    ASSERT_TRUE(spinUntil([&] { return !received_.isEmpty(); }));
    spinFor(50);
    EXPECT_EQ(received_, (ReceivedCommands{{2006, "next"}}));
}

TEST(LocalChannelWithoutHost, SendingDoesNothing) {
    QTemporaryDir folder;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", folder.path().toUtf8());
    IPCClient client(QStringLiteral("127.0.1.1"), 888, 1);
    QCoreApplication::processEvents();
    client.sendToServer(2, 1001, QStringLiteral("{uuid}"));
    EXPECT_FALSE(client.isConnected());
    qputenv("TMPDIR", previous);
}

} // namespace
