/*
 * One atomic connecting flag both holds back readiness and decides when the socket's timer is set
 * or cleared.
 */
#include "StreamSocket.h"

namespace Quor {

bool StreamSocket::IsReady() const { return Socket::IsReady() && !IsConnecting(); }

void StreamSocket::SetConnecting(bool flag) {
    connecting_.store(flag);
    if (!flag)
        ClearTimer();
    else if (ConnectTimeout() != 0)
        SetTimer(ConnectTimeout());
}

} // namespace Quor
