#pragma once

#include <array>

namespace Quor {

// The sockets a group waits on for one kind of readiness; room for one group's worth of sockets.
class SocketInterestSet {
public:
    static constexpr int kCapacity = 64;

    // A socket already present, or one that finds the set full, is not added.
    void add(int socket);
    void remove(int socket);
    bool contains(int socket) const;
    int size() const { return count_; }

private:
    std::array<int, kCapacity> sockets_{};
    int count_ = 0;
};

} // namespace Quor
