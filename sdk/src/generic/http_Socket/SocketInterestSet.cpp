/*
 * Keeps distinct non-negative handles, unordered, in the first count_ slots of a fixed array that
 * is searched linearly.
 */
#include "SocketInterestSet.h"

#include <algorithm>

namespace Quor {

void SocketInterestSet::add(int socket) {
    if (socket < 0 || count_ >= kCapacity || contains(socket))
        return;
    sockets_[count_++] = socket;
}

// The last entry fills the gap, so order changes: removing 5 from 5, 7, 9 leaves 9, 7.
void SocketInterestSet::remove(int socket) {
    auto end = sockets_.begin() + count_;
    auto found = std::find(sockets_.begin(), end, socket);
    if (found == end)
        return;
    *found = sockets_[--count_];
}

bool SocketInterestSet::contains(int socket) const {
    auto end = sockets_.begin() + count_;
    return std::find(sockets_.begin(), end, socket) != end;
}

} // namespace Quor
