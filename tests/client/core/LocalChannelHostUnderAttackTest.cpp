// The host's transport against peers of the user's session that do not keep to the packages: one package of
// nothing but "<?", a peer that never reads, many connections that never speak, and as many that shake hands
// and then stay idle. Throughout, the host answers a program that does keep to them, what it
// holds stays under its bound, and a program that comes later gets a place.
#include "LocalChannelFixture.h"

#include "core/IPCClient.h"
#include "core/IPCServer.h"
#include "core/SocketIPCClient.h"
#include "core/SocketIPCServer.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A host locked out by its peers never answers; a busy machine running the sanitizers may take seconds.
constexpr int kHostAnswerPatienceMs = 15000;
constexpr int kAttackedClientLimit = 64;
constexpr int kAttackedHandshakeWaitMs = 3000;
constexpr int kProgramKind = 2;

QByteArray attackHandshake(int kind) {
    return "<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"4242\" type=\"" +
           QByteArray::number(kind) + "\"/>\n</CMD>\n";
}

// A peer on a plain socket that writes its handshake and then reads nothing at all.
class DeafPeer {
public:
    explicit DeafPeer(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray file = path.toLocal8Bit();
        std::memcpy(address.sun_path, file.constData(),
                    qMin<size_t>(file.size(), sizeof address.sun_path - 1));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const QByteArray handshake = attackHandshake(1);
        connected_ = connected_ && ::write(fd_, handshake.constData(), handshake.size()) == handshake.size();
    }
    ~DeafPeer() { ::close(fd_); }
    DeafPeer(const DeafPeer&) = delete;
    DeafPeer& operator=(const DeafPeer&) = delete;

    bool connected() const { return connected_; }

private:
    int fd_;
    bool connected_ = false;
};

class LocalChannelHostUnderAttack : public LocalChannelFixture {
protected:
    void SetUp() override {
        LocalChannelFixture::SetUp();
        transport_ = std::make_unique<SocketIPCServer>(kAttackedClientLimit, kAttackedHandshakeWaitMs);
        ASSERT_TRUE(transport_->listen());
        server_ = std::make_unique<IPCServer>(transport_.get());
        program_ = std::make_unique<IPCClient>(QStringLiteral("127.0.1.1"), 888, kProgramKind);
        QObject::connect(program_.get(), &IPCClient::recvCmd,
                         [this](int, const QString& text) { answers_.append(text); });
        ASSERT_TRUE(spinUntil([&] { return program_->isConnected() && registered() == 1; }));
    }

    int registered() const { return static_cast<int>(transport_->clientNames().size()); }

    // The program's command to every client comes back to it.
    bool hostAnswers() {
        const QString ping = QStringLiteral("ping %1").arg(++pings_);
        program_->sendToServer(IPCServer::RouteToAll, 2999, ping);
        return spinUntil([&] { return answers_.contains(ping); }, kHostAnswerPatienceMs);
    }

    bool holdsNoMoreThanItsBound() const {
        const qint64 connections = registered() + transport_->pendingConnections();
        return transport_->bufferedBytes() <= connections * SocketIPCServer::kBufferLimitPerConnection;
    }

    std::unique_ptr<SocketIPCServer> transport_;
    std::unique_ptr<IPCServer> server_;
    std::unique_ptr<IPCClient> program_;
    QStringList answers_;
    int pings_ = 0;
};

struct FloodCase {
    const char* name;
    bool handshake;
    QByteArray flood;
    // The bytes hold a package start and no end within the size limit: the host closes the connection.
    bool closed;
};

class LocalChannelHostFlood : public LocalChannelHostUnderAttack,
                              public ::testing::WithParamInterface<FloodCase> {};

TEST_P(LocalChannelHostFlood, TheHostAnswersThroughoutAndHoldsLittle) {
    QLocalSocket attacker;
    attacker.connectToServer(QStringLiteral("QV7100_IPC"));
    ASSERT_TRUE(attacker.waitForConnected(5000));
    if (GetParam().handshake) {
        attacker.write(attackHandshake(1));
        ASSERT_TRUE(spinUntil([&] { return registered() == 2; }));
    }
    attacker.write(GetParam().flood);
    while (attacker.state() == QLocalSocket::ConnectedState && attacker.bytesToWrite() > 0) {
        ASSERT_TRUE(hostAnswers()) << "after " << GetParam().flood.size() - attacker.bytesToWrite()
                                   << " bytes";
        ASSERT_TRUE(holdsNoMoreThanItsBound()) << transport_->bufferedBytes();
    }
    if (GetParam().closed) {
        EXPECT_TRUE(spinUntil([&] { return attacker.state() == QLocalSocket::UnconnectedState; }));
    } else {
        spinFor(2000);
        EXPECT_EQ(attacker.state(), QLocalSocket::ConnectedState);
    }
    EXPECT_TRUE(hostAnswers());
    EXPECT_EQ(registered(), GetParam().handshake && !GetParam().closed ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, LocalChannelHostFlood,
    ::testing::Values(
        FloodCase{"PackageStartsOnly", true, QByteArray(1024 * 1024, '?').replace("??", "<?"), true},
        FloodCase{"PackageStartsInsteadOfTheHandshake", false,
                  QByteArray(1024 * 1024, '?').replace("??", "<?"), true},
        FloodCase{"APackageWithoutEnd", true,
                  "<?xml version=\"1.0\"?>\n<CMD type=\"1\" id=\"2007\">" + QByteArray(1024 * 1024, 'x'),
                  true},
        FloodCase{"NoPackageStart", true, QByteArray(1024 * 1024, 'x'), false}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

TEST_F(LocalChannelHostUnderAttack, APeerThatNeverReadsIsDroppedPastTheBound) {
    DeafPeer deaf(transport_->fullServerName());
    ASSERT_TRUE(deaf.connected());
    ASSERT_TRUE(spinUntil([&] { return registered() == 2; }));

    const QString text(50 * 1024, QLatin1Char('t'));
    for (int sent = 0; registered() == 2 && sent < 100; ++sent) {
        program_->sendToServer(IPCServer::RouteToOthers, 2007, text);
        spinFor(10);
        ASSERT_TRUE(holdsNoMoreThanItsBound()) << transport_->bufferedBytes();
        if (sent % 10 == 0) {
            ASSERT_TRUE(hostAnswers()) << "after " << sent << " packages";
        }
    }
    EXPECT_EQ(registered(), 1);
    EXPECT_TRUE(hostAnswers());
    EXPECT_TRUE(holdsNoMoreThanItsBound()) << transport_->bufferedBytes();
}

TEST_F(LocalChannelHostUnderAttack, SilentConnectionsNeitherLockOutNorStay) {
    constexpr int kSilent = 200;
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    while (static_cast<int>(silent.size()) < kSilent) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(QStringLiteral("QV7100_IPC"));
        if (silent.size() % 50 == 0) {
            ASSERT_TRUE(hostAnswers()) << "with " << silent.size() << " silent connections";
            ASSERT_LE(transport_->pendingConnections(), kAttackedClientLimit);
        }
    }

    // All of them in: the host has taken each one, and closed those past its limit.
    const auto noneIn = [&silent](QLocalSocket::LocalSocketState state) {
        return std::none_of(silent.cbegin(), silent.cend(),
                            [state](const auto& socket) { return socket->state() == state; });
    };
    ASSERT_TRUE(spinUntil([&] { return noneIn(QLocalSocket::ConnectingState); }));
    ASSERT_TRUE(hostAnswers());

    IPCClient newcomer(QStringLiteral("127.0.1.1"), 888, kProgramKind);
    EXPECT_TRUE(spinUntil([&] { return registered() == 2; }, kHostAnswerPatienceMs));
    EXPECT_TRUE(hostAnswers());
    EXPECT_LE(transport_->pendingConnections(), kAttackedClientLimit);

    EXPECT_TRUE(spinUntil([&] { return noneIn(QLocalSocket::ConnectedState); }));
    EXPECT_EQ(transport_->pendingConnections(), 0);
    EXPECT_EQ(registered(), 2);
}

// Every place taken by peers that shook hands and said nothing since: a program that comes meanwhile is
// closed while they are fresh, joins again by itself, and then takes the place of the one idle longest; the
// program that talks keeps its place throughout.
TEST_F(LocalChannelFixture, IdlePeersGiveTheirPlacesToANewProgramOldestFirst) {
    constexpr int kLimit = 8;
    constexpr int kIdleBoundMs = 1500;
    SocketIPCServer transport(kLimit, kAttackedHandshakeWaitMs, nullptr, kIdleBoundMs);
    ASSERT_TRUE(transport.listen());
    IPCServer server(&transport);
    IPCClient talker(QStringLiteral("127.0.1.1"), 888, kProgramKind);
    QStringList answers;
    QObject::connect(&talker, &IPCClient::recvCmd,
                     [&answers](int, const QString& text) { answers.append(text); });
    ASSERT_TRUE(spinUntil([&] { return transport.clientNames().size() == 1; }));
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 1; i < kLimit; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(QStringLiteral("QV7100_IPC"));
        ASSERT_TRUE(idle.back()->waitForConnected(5000));
        idle.back()->write(attackHandshake(1));
        ASSERT_TRUE(spinUntil([&] { return transport.clientNames().size() == i + 1; }));
    }
    int pings = 0;
    const auto talk = [&] {
        const QString ping = QStringLiteral("ping %1").arg(++pings);
        talker.sendToServer(IPCServer::RouteToAll, 2999, ping);
        return spinUntil([&] { return answers.contains(ping); }, kHostAnswerPatienceMs);
    };

    // The talker and the newcomer are of this process; the idle peers say they are another.
    const QString ownName = QStringLiteral("QV7100_IPC_%1").arg(QCoreApplication::applicationPid());
    const auto ownPlaces = [&] { return transport.clientNames().filter(ownName).size(); };

    IPCClient newcomer(QStringLiteral("127.0.1.1"), 888, kProgramKind);
    spinFor(300);
    EXPECT_EQ(ownPlaces(), 1) << "a place while every peer was fresh";
    EXPECT_EQ(transport.clientNames().size(), kLimit);
    EXPECT_EQ(idle.front()->state(), QLocalSocket::ConnectedState);

    EXPECT_TRUE(spinUntil(
        [&] {
            talk();
            return ownPlaces() == 2;
        },
        kIdleBoundMs + 3 * SocketIPCClient::kLongestRejoinWaitMs));
    EXPECT_EQ(transport.clientNames().size(), kLimit);
    EXPECT_TRUE(spinUntil([&] { return idle.front()->state() == QLocalSocket::UnconnectedState; }));
    spinFor(200);
    EXPECT_EQ(std::count_if(idle.cbegin(), idle.cend(),
                            [](const auto& peer) { return peer->state() == QLocalSocket::ConnectedState; }),
              kLimit - 2);
    EXPECT_TRUE(talk());
}

} // namespace
