/*
 * Runs one child program at a time: start obtains its process id and descriptors, write and
 * readAvailable use them, and stop resets them all to -1. After stop the object can start another
 * program, and a second stop does nothing.
 */
#include "BackgroundProgram.h"

#include "SpawnedOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

BackgroundProgram::~BackgroundProgram() {
    stop();
}

bool BackgroundProgram::start(const std::vector<std::string>& arguments, ErrorOutput errors, bool withInput) {
    if (pid_ > 0 || !spawnWithOutput(arguments, errors, pid_, output_, withInput ? &input_ : nullptr)) {
        return false;
    }
    // Lets readAvailable return when the pipe is empty instead of waiting for the program to
    // write.
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool BackgroundProgram::write(const char* data, size_t size) {
    for (size_t sent = 0; sent < size;) {
        // MSG_NOSIGNAL turns a closed peer into an error; otherwise SIGPIPE would end the test
        // program. A partial send continues at the first unsent byte.
        const ssize_t n = send(input_, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string BackgroundProgram::readAvailable() {
    std::string text;
    if (output_ < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

void BackgroundProgram::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaping leaves no zombie; a signal that interrupts the wait only repeats it.
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    for (int* descriptor : {&input_, &output_}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
}

} // namespace testsupport
