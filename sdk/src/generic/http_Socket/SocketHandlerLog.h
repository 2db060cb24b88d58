#pragma once

#include <string>

namespace Quor {

class Socket;
class SocketHandler;

// Receives the error texts of a socket handler and its sockets. The library attaches none; tests
// and diagnostics may.
class SocketHandlerLog {
public:
    enum Level { LOG_LEVEL_INFO = 0, LOG_LEVEL_WARNING = 1, LOG_LEVEL_ERROR = 2, LOG_LEVEL_FATAL = 3 };

    virtual ~SocketHandlerLog() = default;
    // Called on whichever thread met the error, never under a socket's own locks.
    virtual void error(SocketHandler& handler, Socket* socket, const std::string& function, int code,
                       const std::string& message, Level level) = 0;
};

} // namespace Quor
