/*
 * Runs IPCClient against a server end under the test's control, checking the exact bytes it writes
 * and the commands it signals for the bytes it reads. The parameterized tests run once with a
 * QLocalServer in this process and once with a socat process. SetUp has the peer listening before
 * a client exists; connectClient then drains the handshake, so later reads hold only what the test
 * caused. Signalled commands collect in received_ while the spin helpers run the event loop.
 */
#include "LocalChannelFixture.h"

#include "core/IPCClient.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QXmlStreamReader>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The server end a client talks to: it sees the exact bytes a client writes and writes bytes back.
class ChannelPeer {
public:
    virtual ~ChannelPeer() = default;
    // Listens on "<TMPDIR>/QV7100_IPC".
    virtual bool listen(const QString& folder) = 0;
    virtual bool hasConnection() = 0;
    virtual QByteArray readAll() = 0;
    virtual void write(const QByteArray& bytes) = 0;
};

// A bare listening socket of Qt's own.
class LocalServerPeer : public ChannelPeer {
public:
    // A name without a path is placed under QDir::tempPath(), which follows TMPDIR, so the fixture
    // must have set it first.
    bool listen(const QString&) override { return server_.listen(QStringLiteral("QV7100_IPC")); }
    // Keeps the first connection it finds. readAll and write use socket_ unchecked, so a true
    // result here must come before them.
    bool hasConnection() override {
        if (!socket_)
            socket_ = server_.nextPendingConnection();
        return socket_ != nullptr;
    }
    QByteArray readAll() override { return socket_->readAll(); }
    void write(const QByteArray& bytes) override {
        socket_->write(bytes);
        // Hands the bytes to the system now instead of at a later turn of the event loop, so a
        // write made inside a slot is under way before that slot goes on.
        socket_->flush();
    }

private:
    QLocalServer server_;
    // Owned by server_, which is its parent.
    QLocalSocket* socket_ = nullptr;
};

// socat listening on the socket path and relaying it to its standard input and output.
class SocatPeer : public ChannelPeer {
public:
    ~SocatPeer() override {
        socat_.kill();
        socat_.waitForFinished();
    }
    bool listen(const QString& folder) override {
        const QString path = folder + QStringLiteral("/QV7100_IPC");
        // Without socat's fork option this serves one connection, so each test has one client.
        socat_.start(QStringLiteral("socat"), {QStringLiteral("UNIX-LISTEN:") + path, QStringLiteral("-")});
        if (!socat_.waitForStarted())
            return false;
        // A started process has not necessarily bound its socket yet; the appearance of the file
        // shows that it has.
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(10)) {
            if (QFileInfo::exists(path))
                return true;
        }
        return false;
    }
    bool hasConnection() override { return true; }
    QByteArray readAll() override { return socat_.readAllStandardOutput(); }
    void write(const QByteArray& bytes) override { socat_.write(bytes); }

private:
    QProcess socat_;
};

class LocalChannelClientTest : public LocalChannelFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LocalChannelFixture::SetUp();
        if (QByteArray(GetParam()) == "socat")
            peer_ = std::make_unique<SocatPeer>();
        else
            peer_ = std::make_unique<LocalServerPeer>();
        ASSERT_TRUE(peer_->listen(folder()));
    }

    // A client of the given kind, connected and with its handshake already read.
    std::unique_ptr<IPCClient> connectClient(int kind, QByteArray* handshake = nullptr) {
        auto client = std::make_unique<IPCClient>(QStringLiteral("127.0.1.1"), 888, kind);
        // No receiver object limits this connection: it ends with the client, which the tests
        // destroy before the fixture and its received_.
        QObject::connect(client.get(), &IPCClient::recvCmd,
                         [this](int id, const QString& text) { received_.append({id, text}); });
        EXPECT_TRUE(spinUntil([&] { return peer_->hasConnection() && client->isConnected(); }));
        QByteArray bytes;
        // The handshake may arrive in pieces, so they are joined until the closing tag and its
        // newline are there.
        EXPECT_TRUE(spinUntil([&] {
            bytes += peer_->readAll();
            return bytes.endsWith("</CMD>\n");
        }));
        if (handshake)
            *handshake = bytes;
        return client;
    }

    // Waits for the first bytes, then 50 ms more for the rest, so surplus output shows up in an
    // exact comparison too. Returns an empty array if nothing comes within spinUntil's patience.
    QByteArray readFromClient() {
        QByteArray bytes;
        spinUntil([&] {
            bytes += peer_->readAll();
            return !bytes.isEmpty();
        });
        spinFor(50);
        return bytes + peer_->readAll();
    }

    void writeToClient(const QByteArray& bytes) { peer_->write(bytes); }

    // The text goes in as it is, so callers escape it themselves.
    static QByteArray package(int id, const QByteArray& text) {
        return "<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"" + QByteArray::number(id) + "\">" + text + "</CMD>\n";
    }

    std::unique_ptr<ChannelPeer> peer_;
    ReceivedCommands received_;
};

INSTANTIATE_TEST_SUITE_P(Peers, LocalChannelClientTest, ::testing::Values("QLocalServer", "socat"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(LocalChannelClientTest, HandshakeIsTheFourLinePackageWithPidAndKind) {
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
    // xmllint reads its standard input to the end; with the channel left open it would keep
    // waiting.
    xmllint.closeWriteChannel();
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

TEST_P(LocalChannelClientTest, CommandsGoOutEscapedOnOneLine) {
    auto client = connectClient(1);
    // Type and id must go out unchanged, and a null string must still give an element with both
    // its opening and closing tag.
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

TEST_P(LocalChannelClientTest, FramingDeliversWholePackagesInOrder) {
    auto client = connectClient(1);

    writeToClient(package(2001, "one") + package(2002, "two"));
    ASSERT_TRUE(spinUntil([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_, (ReceivedCommands{{2001, "one"}, {2002, "two"}}));
    received_.clear();

    // The XML declaration is 21 bytes long, so a cut at 20 leaves its final '>' to the second
    // write.
    const QByteArray split = package(2003, "a&amp;b&lt;c");
    writeToClient(split.left(20));
    // Lets the client read the first piece by itself; otherwise both writes could arrive as one.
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

// Answering a command writes to the channel and waits: what arrives meanwhile brings no readyRead of its own.
TEST_P(LocalChannelClientTest, APackageThatArrivesWhileACommandIsAnsweredIsDeliveredToo) {
    auto client = connectClient(1);
    // Slots run in the order they were connected, so received_ already holds 2001 here. Only 2001
    // is answered, and the package goes out before sendToServer so that it can arrive during the
    // send.
    QObject::connect(client.get(), &IPCClient::recvCmd, [&](int id, const QString&) {
        if (id == 2001) {
            writeToClient(package(2002, "behind"));
            client->sendToServer(2, 2007, QString());
        }
    });

    writeToClient(package(2001, "first"));
    ASSERT_TRUE(spinUntil([&] { return received_.size() == 2; }));
    EXPECT_EQ(received_, (ReceivedCommands{{2001, "first"}, {2002, "behind"}}));
}

TEST_P(LocalChannelClientTest, OverlongPackageIsDroppedAndTheNextDelivered) {
    auto client = connectClient(1);
    // 71680 bytes of text and no closing tag: if the client kept them, the next package's closing
    // tag would end this one too and 2005 would not arrive by itself.
    writeToClient("<?xml version=\"1.0\"?>\n<CMD type=\"2\" id=\"7\">" + QByteArray(70 * 1024, 'x'));
    spinFor(100);
    writeToClient(package(2005, "valid"));
    ASSERT_TRUE(spinUntil([&] { return !received_.isEmpty(); }));
    spinFor(100);
    EXPECT_EQ(received_, (ReceivedCommands{{2005, "valid"}}));
}

TEST_P(LocalChannelClientTest, PackageWithoutCommandElementEmitsNothing) {
    auto client = connectClient(1);
    // The declaration and the closing CMD tag frame this like a package, but there is no opening
    // CMD tag to take an id from. The package behind it must still come through.
    writeToClient("<?xml version=\"1.0\"?>\n<OTHER>x</CMD>\n" + package(2006, "next"));
    ASSERT_TRUE(spinUntil([&] { return !received_.isEmpty(); }));
    spinFor(50);
    EXPECT_EQ(received_, (ReceivedCommands{{2006, "next"}}));
}

// The fixture gives $TMPDIR back as it was, also when it was not set.
using LocalChannelWithoutHost = LocalChannelFixture;

TEST_F(LocalChannelWithoutHost, SendingDoesNothing) {
    IPCClient client(QStringLiteral("127.0.1.1"), 888, 1);
    QCoreApplication::processEvents();
    client.sendToServer(2, 1001, QStringLiteral("{uuid}"));
    EXPECT_FALSE(client.isConnected());
}

// A command handed to the process's own receivers arrives as a relayed one would: later, from the event loop,
// with or without a host.
TEST_F(LocalChannelWithoutHost, ACommandDeliveredHereArrivesFromTheEventLoop) {
    IPCClient client(QStringLiteral("127.0.1.1"), 888, 1);
    std::vector<std::pair<int, QString>> received;
    QObject::connect(&client, &IPCClient::recvCmd,
                     [&](int command, const QString& text) { received.emplace_back(command, text); });
    client.deliverHere(1004, QStringLiteral("roles"));
    // Still empty here: a direct emit inside deliverHere would already have filled it.
    EXPECT_TRUE(received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<std::pair<int, QString>>{{1004, QStringLiteral("roles")}}));
}

} // namespace
