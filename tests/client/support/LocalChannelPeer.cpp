#include "LocalChannelPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "SpawnedOutput.h"

LocalChannelPeer::~LocalChannelPeer() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (const int descriptor : {input_, output_})
        if (descriptor >= 0)
            close(descriptor);
}

bool LocalChannelPeer::start(const QString& socketFile) {
    if (pid_ > 0)
        return false;
    const std::string address = "UNIX-CONNECT:" + socketFile.toStdString();
    if (!testsupport::spawnWithOutput({"socat", "-", address}, testsupport::ErrorOutput::Discarded, pid_,
                                      output_, &input_))
        return false;
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool LocalChannelPeer::write(const QByteArray& data) {
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t n =
            send(input_, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray LocalChannelPeer::readAllStandardOutput() {
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            return received;
    }
}
