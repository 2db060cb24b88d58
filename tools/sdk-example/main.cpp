// A small program that drives the device SDK the way a client does and prints every result code.
#include <cstdio>
#include <cstdlib>

#include "KyvCodeName.h"
#include "QuorSDK.h"

namespace {

void report(const char* call, int code) {
    const char* name = kyvCodeName(code);
    if (*name == '\0' && code > KYVCODE_E_NETWORK_HTTP_ERROR && code < KYVCODE_E_NETWORK_HTTP_ERROR + 1000)
        std::printf("%-16s -> %d (KYVCODE_E_NETWORK_HTTP_ERROR + HTTP %d)\n", call, code,
                    code - KYVCODE_E_NETWORK_HTTP_ERROR);
    else
        std::printf("%-16s -> %d %s\n", call, code, name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <recorder address> <port>\n", argv[0]);
        return 2;
    }
    const char* ip = argv[1];
    int port = std::atoi(argv[2]);
    const int timeoutSeconds = 5;

    report("kyvInitialize", kyvInitialize());
    report("kyvCheckDevice", kyvCheckDevice(ip, port, nullptr, nullptr, timeoutSeconds, 0));
    report("kyvRelease", kyvRelease());
    return 0;
}
