/*
 * Turns the command line into one EmulatorOptions that the parser holds beside an error text. Call
 * parse() first; its outcome tells the caller whether to run, show help or report an error.
 */
#pragma once

#include <string>
#include <vector>

#include "EmulatorOptions.h"

namespace emulator {

// Reads the command line into EmulatorOptions; "--name value" and "--name=value" are both accepted.
class OptionParser {
public:
    enum class Outcome { Run, Help, Error };

    Outcome parse(int argc, const char* const* argv);
    // The reference points into the parser, which must outlive each use of it.
    const EmulatorOptions& options() const { return options_; }
    const std::string& error() const { return error_; }

    static const char* usage();

private:
    bool apply(const std::string& name, const std::string& value);
    bool applyPathOption(const std::string& name, const std::string& value);
    bool applyRecordingOption(const std::string& name, const std::string& value);
    bool applyEvent(const std::string& name, const std::string& value);
    bool applySearchFile(const std::string& value);
    bool fail(const std::string& message);

    EmulatorOptions options_;
    std::string error_;
};

} // namespace emulator
