/*
 * Starts the test program again in a user and network namespace of its own and builds the test
 * network there. The outer process forks, waits and passes on the exit status, while the child
 * enters the namespaces, maps its user and executes the same binary. A pipe brings the child's
 * failures back, and an environment variable tells the new program which namespace it came from
 * and that it is the inner one. In that program `configure` has to run before `routes` can show
 * the test network.
 */
#include "TestNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "CapturedProgram.h"

namespace devicesearchtest {

namespace {

constexpr char kParentVariable[] = "QUOR_TEST_PARENT_NETNS";

// The text goes out in a single `write`, as the kernel requires for the ID maps. The file is not
// created if it is missing; that counts as a failure.
bool writeFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Reports why the child could not become the test program, and ends it.
[[noreturn]] void failChild(int reportFd, const char* step) {
    // The message is built first, because the `write` after it may change `errno`.
    const std::string message = std::string(step) + ": " + std::strerror(errno);
    (void)!write(reportFd, message.data(), message.size());
    // `_exit` skips the exit handlers and the flushing of buffers inherited from the parent, whose
    // output could otherwise appear twice.
    _exit(127);
}

[[noreturn]] void becomeTestProgram(char** argv, int reportFd, const std::string& parent) {
    // Both IDs are read before `unshare`, since in the new namespace they show as the overflow ID
    // until the maps are written.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        failChild(reportFd, "unshare(CLONE_NEWUSER | CLONE_NEWNET)");
    // An ordinary user may write `gid_map` only after `setgroups` is denied, so the order matters.
    // For user 1000 the map is `0 1000 1`: root inside is user 1000 outside, for one ID. Being
    // root inside keeps the capabilities across `execv`, and the `ip` commands need them.
    if (!writeFile("/proc/self/setgroups", "deny") ||
        !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        failChild(reportFd, "mapping the user");
    setenv(kParentVariable, parent.c_str(), 1);
    // This path leads to the running binary whatever `argv[0]` or the working directory is.
    // `execv` returns only when it fails.
    execv("/proc/self/exe", argv);
    failChild(reportFd, "execv");
}

// On failure `error` names the whole command, for example `failed: ip link set lo up`; on success
// it is left alone.
bool run(const std::vector<std::string>& arguments, std::string& error) {
    if (testsupport::CapturedProgram::run(arguments))
        return true;
    error = "failed:";
    for (const std::string& argument : arguments)
        error += " " + argument;
    return false;
}

std::string ipv4Route(const std::string& line) {
    std::istringstream fields(line);
    std::string interface, destination, gateway, flags, references, use, metric, mask;
    if (!(fields >> interface >> destination >> gateway >> flags >> references >> use >> metric >> mask))
        return {};
    in_addr address{static_cast<in_addr_t>(std::stoul(destination, nullptr, 16))};
    const int prefix = __builtin_popcount(static_cast<unsigned>(std::stoul(mask, nullptr, 16)));
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return std::string(text) + "/" + std::to_string(prefix) + " " + interface;
}

// The kernel lists its "unreachable" placeholders among the IPv6 routes; they lead nowhere.
bool isRejectRoute(const std::string& ipv6Line) {
    constexpr unsigned long kRejectFlag = 0x0200;
    std::istringstream fields(ipv6Line);
    std::string field;
    // The body is empty on purpose: after nine reads `field` holds the ninth column, the flags.
    for (int index = 0; index < 9 && fields >> field; ++index) {
    }
    return !field.empty() && (std::stoul(field, nullptr, 16) & kRejectFlag) != 0;
}

} // namespace

bool TestNetwork::rerunInside(char** argv, int& status, std::string& reason) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        reason = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Read before the fork, as the child's own link changes with `unshare`.
    const std::string parent = ownNamespace();
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        becomeTestProgram(argv, report[1], parent);
    }
    // The parent must give up its copy of the write end, or the read loop below would never reach
    // the end of the pipe.
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        reason = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // The pipe closes on a successful exec; anything read from it is the reason of a failure.
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(report[0], buffer, sizeof buffer)) > 0)
        reason.append(buffer, static_cast<std::size_t>(got));
    close(report[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    // `reason` is only appended to, so the caller has to pass it in empty; leftover text would
    // count as a failure.
    if (!reason.empty())
        return false;
    // A child ended by a signal has no exit code and is reported as 1, so a crash does not look
    // like success.
    status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1;
    return true;
}

// Only the presence of the variable counts. Even with an empty value the inner program does not
// start itself yet again.
bool TestNetwork::inside() {
    return std::getenv(kParentVariable) != nullptr;
}

bool TestNetwork::configure(std::string& error) {
    static bool configured = false;
    static std::string firstError;
    if (!configured) {
        // Set before the attempt, so a failed setup is not repeated on top of half-made
        // interfaces; later calls get the first error.
        configured = true;
        addInterfaces(firstError);
    }
    error = firstError;
    return error.empty();
}

bool TestNetwork::addInterfaces(std::string& error) {
    // Without IPv6 the namespace has no link-local routes, and the UPnP library does not stumble over a
    // link-local address still being checked. The library sends its search without naming the interface,
    // so the SSDP group needs a route of its own; advertisements sent that way leave from the recorder's
    // address, as they would from a recorder of its own.
    writeFile("/proc/sys/net/ipv6/conf/default/disable_ipv6", "1");
    // Neither write is checked, so a kernel without IPv6, which lacks these files, does not stop
    // the setup.
    writeFile("/proc/sys/net/ipv6/conf/all/disable_ipv6", "1");
    const std::string peer = "quor1";
    // The chain ends at the first failing command. The peer is brought up because a veth end has a
    // carrier only while both ends are up, and the recorder's address must exist before the last
    // route can name it as its source.
    return run({"ip", "link", "set", "lo", "up"}, error) &&
           run({"ip", "link", "add", kInterface, "type", "veth", "peer", "name", peer}, error) &&
           run({"ip", "link", "set", kInterface, "multicast", "on", "up"}, error) &&
           run({"ip", "link", "set", peer, "up"}, error) &&
           run({"ip", "address", "add", std::string(kClientAddress) + "/24", "dev", kInterface}, error) &&
           run({"ip", "address", "add", std::string(kRecorderAddress) + "/24", "dev", kInterface}, error) &&
           run({"ip", "address", "add", std::string(kOtherAddress) + "/24", "dev", kInterface}, error) &&
           run({"ip", "route", "add", std::string(kSsdpGroup) + "/32", "dev", kInterface, "src", kRecorderAddress},
               error);
}

std::string TestNetwork::ownNamespace() {
    char target[64] = {};
    const ssize_t length = readlink("/proc/self/ns/net", target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

std::string TestNetwork::parentNamespace() {
    const char* parent = std::getenv(kParentVariable);
    return parent != nullptr ? parent : "";
}

std::vector<std::string> TestNetwork::routes() {
    std::vector<std::string> routes;
    std::ifstream ipv4("/proc/net/route");
    std::string line;
    // The IPv4 table begins with a line of column headings; the IPv6 table has none.
    std::getline(ipv4, line);
    while (std::getline(ipv4, line)) {
        if (!line.empty())
            routes.push_back(ipv4Route(line));
    }
    std::ifstream ipv6("/proc/net/ipv6_route");
    while (std::getline(ipv6, line)) {
        if (!line.empty() && !isRejectRoute(line))
            routes.push_back("ipv6 " + line);
    }
    return routes;
}

std::string& TestNetwork::unavailableReason() {
    static std::string reason;
    return reason;
}

} // namespace devicesearchtest
