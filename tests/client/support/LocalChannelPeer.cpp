/*
 * Runs socat as a two-way pipe between this program and the socket.
 */
#include "LocalChannelPeer.h"

bool LocalChannelPeer::start(const QString& socketFile) {
    return socat_.start({"socat", "-", "UNIX-CONNECT:" + socketFile.toStdString()},
                        testsupport::ErrorOutput::Discarded, true);
}
