#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Where a spawned program's standard error goes.
enum class ErrorOutput { Discarded, Inherited, WithOutput };

// Starts `arguments[0]` (found on PATH unless it holds a slash) with posix_spawn, no shell, standard input
// from /dev/null and standard output into a pipe whose reading end (close-on-exec) goes to `output`. With
// `input`, standard input is one end of a stream socket pair instead, whose other end (close-on-exec) goes
// there: sent to with MSG_NOSIGNAL, a program that has gone gives an error, not SIGPIPE. False when it did
// not start; then nothing is left open.
bool spawnWithOutput(const std::vector<std::string>& arguments, ErrorOutput errors, pid_t& pid, int& output,
                     int* input = nullptr);

} // namespace testsupport
