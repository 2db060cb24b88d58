/*
 * Checks the translation from errno values to Winsock-style numbers and from those numbers to
 * message texts. The table test chains the two steps: each errno must give its number, and that
 * number must give its text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "generic/http_Socket/SocketError.h"

using Quor::SocketError;

TEST(SocketError, SystemErrorsMapOntoTheTraditionalNumbersAndTexts) {
    struct Case {
        int errnoValue;
        int code;
        const char* text;
    };
    // Several errno values may share one number: ECONNRESET and EPIPE both give 10054, so the text
    // for a broken pipe is that of a reset connection.
    const std::vector<Case> cases = {
        {EAGAIN, 10035, "Resource temporarily unavailable."},
        {EWOULDBLOCK, 10035, "Resource temporarily unavailable."},
        {EINPROGRESS, 10036, "Operation now in progress."},
        {ECONNREFUSED, 10061, "Connection refused."},
        {ECONNRESET, 10054, "Connection reset by peer."},
        {EPIPE, 10054, "Connection reset by peer."},
        {ENETDOWN, 10050, "Network is down."},
        {EMFILE, 10024, "Too many open files."},
        {EBADF, 10038, "Socket operation on nonsocket."},
        {ETIMEDOUT, 10060, "Connection timed out."},
        {EHOSTUNREACH, 10065, "No route to host."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SocketError::fromErrno(c.errnoValue), c.code) << c.errnoValue;
        EXPECT_EQ(SocketError::text(c.code), c.text) << c.code;
    }
    // These two numbers have no errno row above, so just their texts are checked.
    EXPECT_EQ(SocketError::text(11001), "Host not found.");
    EXPECT_EQ(SocketError::text(10093), "Successful WSAStartup not yet performed.");
}

TEST(SocketError, UnknownNumbersGetTextsOfTheirOwn) {
    std::string first = SocketError::text(4711);
    std::string second = SocketError::text(-3);
    EXPECT_EQ(first, "Winsock error code: 4711");
    EXPECT_EQ(second, "Winsock error code: -3");
    // ENOTBLK comes back unchanged, as an errno value rather than a number from the 10000 range.
    EXPECT_EQ(SocketError::fromErrno(ENOTBLK), ENOTBLK) << "an error without a counterpart keeps its number";
}
