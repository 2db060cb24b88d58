// libFuzzer target over a live-preview connection with its media packet on top: the recorder's bytes arrive
// on a loopback TCP connection in pieces whose sizes the input chooses, and the connection's read and write
// steps run as its readiness thread would run them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "DeviceInfo.h"
#include "FuzzSupport.h"
#include "FuzzedPreviewPacket.h"
#include "KyvCode.h"
#include "generic/http_Socket/HttpTool.h"

namespace {

// A listener on 127.0.0.1 for the whole run.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        Quor::Fuzz::require(::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                            ::listen(fd_, 16) == 0 &&
                            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        port_ = ntohs(address.sin_port);
    }
    uint16_t port() const { return port_; }
    // Small pieces go out at once, so that each is there for the read that follows it.
    int accept() {
        const int fd = ::accept(fd_, nullptr, nullptr);
        const int on = 1;
        if (fd >= 0)
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return fd;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

// Writes as the readiness thread does when the connection wants to write: until sent, lost or blocked.
bool sendAll(Quor::HttpTool& connection, int recorder) {
    char discarded[4096];
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int result = connection.onSend();
        while (readable(recorder) && ::recv(recorder, discarded, sizeof discarded, 0) > 0) {
        }
        if (result == 1 || result == KYVCODE_M_NETWORK_FIRST_WRITE_READY)
            return true;
        if (result != 3)
            return false;
    }
    return false;
}

// Reads until nothing is left; false once the connection is lost or unusable.
bool receiveAll(Quor::HttpTool& connection, int recorder) {
    for (;;) {
        const int result = connection.onReceive();
        if (result == KYVCODE_E_COMMAND_BUSY)
            return true;
        if (result == KYVCODE_E_NETWORK_DISCONNECT || result == KYVCODE_E_NETWORK_TIMEOUT ||
            connection.socket() == -1)
            return false;
        if (result == 1 && !sendAll(connection, recorder))
            return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener listener;
    Quor::Fuzz::Script script(data, size);
    Quor::DeviceInfo record;
    record.ip = "127.0.0.1";
    record.port = listener.port();
    record.timeout = 5;
    record.is64BitServer = script.byte() & 1;
    Quor::Fuzz::FuzzedPreviewPacket packet(record);
    Quor::HttpTool connection(record);
    connection.setHandler(&packet);
    // Once in about a million runs the loopback refuses a connection for a moment; that input tells nothing.
    if (connection.connect() != KYVCODE_S_OKAY)
        return 0;
    const int recorder = listener.accept();
    Quor::Fuzz::require(recorder >= 0);
    // The first write readiness asks the packet for its first request, the second sends it.
    bool open = sendAll(connection, recorder) && sendAll(connection, recorder);
    while (open && !script.done()) {
        size_t got = 0;
        const uint8_t* bytes = script.bytes(script.word() % 8192 + 1, got);
        open = ::send(recorder, bytes, got, MSG_NOSIGNAL) == static_cast<ssize_t>(got) &&
               receiveAll(connection, recorder);
    }
    connection.setHandler(nullptr);
    // Reset rather than closed: a million runs would otherwise use up the loopback ports in TIME_WAIT.
    const linger reset{1, 0};
    ::setsockopt(recorder, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(recorder);
    return 0;
}
