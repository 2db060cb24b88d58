/*
 * Translates system error numbers into the logged numbering and those numbers into text, by
 * searching two constant tables. A caller takes the number with last() right after a failed call
 * and passes it to text() for the log. Values missing from a table still give a result: the number
 * itself, or a general text containing it. There is no shared changing state.
 */
#include "SocketError.h"

#include <cerrno>
#include <cstdio>

namespace Quor {

namespace {

struct ErrnoCode {
    int errnoValue;
    int code;
};

// Several system errors share one number, so the translation cannot be reversed: EMFILE and ENFILE
// both give 10024, ECONNRESET and EPIPE both give 10054.
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},           {EACCES, 10013},        {EFAULT, 10014},       {EINVAL, 10022},
    {EMFILE, 10024},          {ENFILE, 10024},        {EAGAIN, 10035},       {EINPROGRESS, 10036},
    {EALREADY, 10037},        {ENOTSOCK, 10038},      {EBADF, 10038},        {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {EPIPE, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},        {EISCONN, 10056},      {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},       {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061}, {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

struct CodeText {
    int code;
    const char* text;
};

// Holds more numbers than the errno table can produce, 10067 and 11001 among them, so a number
// from elsewhere also gets its text.
constexpr CodeText kCodeTexts[] = {
    {10004, "Interrupted function call."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10067, "Too many processes."},
    {10091, "Network subsystem is unavailable."},
    {10092, "Winsock.dll version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {10101, "Graceful shutdown in progress."},
    {10109, "Class type not found."},
    {11001, "Host not found."},
    {11002, "Nonauthoritative host not found."},
    {11003, "This is a nonrecoverable error."},
    {11004, "Valid name, no data record of requested type."},
};

} // namespace

// ECONNRESET gives 10054, which text() turns into "Connection reset by peer."; 0 is in no table
// row and stays 0.
int SocketError::fromErrno(int errnoValue) {
    // EWOULDBLOCK equals EAGAIN on Linux; both would block.
    if (errnoValue == EWOULDBLOCK)
        return kWouldBlock;
    // On a platform where EAGAIN differs from EWOULDBLOCK, its row here still gives the same
    // 10035.
    for (const ErrnoCode& entry : kErrnoCodes)
        if (entry.errnoValue == errnoValue)
            return entry.code;
    return errnoValue;
}

// Call it before anything else that may change errno, logging included.
int SocketError::last() { return fromErrno(errno); }

std::string SocketError::text(int code) {
    for (const CodeText& entry : kCodeTexts)
        if (entry.code == code)
            return entry.text;
    // The fixed part has 20 characters and an int at most 11, so 32 bytes with the terminator are
    // enough.
    char unknown[100];
    std::snprintf(unknown, sizeof unknown, "Winsock error code: %d", code);
    return unknown;
}

} // namespace Quor
