#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// Where a spawned program's standard error goes.
enum class ErrorOutput { Discarded, Inherited, WithOutput };

// Starts `arguments[0]` (found on PATH unless it holds a slash) with posix_spawn, no shell, standard input from
// /dev/null and standard output into a pipe whose reading end (close-on-exec) goes to `output`. False when it
// did not start; then nothing is left open.
bool spawnWithOutput(const std::vector<std::string>& arguments, ErrorOutput errors, pid_t& pid, int& output);

} // namespace testsupport
