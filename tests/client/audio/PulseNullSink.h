#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "ScratchFolder.h"

namespace testsupport {

// A sound server of the test's own: a PulseAudio daemon with one null sink and no system configuration,
// its runtime, state and configuration in a scratch folder, so that tests can run side by side and on a
// machine without a sound card. The constructor starts it and points this process (and the programs it
// starts) at it; the destructor ends it by its process id.
class PulseNullSink {
public:
    PulseNullSink();
    ~PulseNullSink();
    PulseNullSink(const PulseNullSink&) = delete;
    PulseNullSink& operator=(const PulseNullSink&) = delete;

    // True once the daemon answers.
    bool started() const { return started_; }
    // What the daemon wrote, for a failure message.
    std::string log() const;
    // The sample formats ("s16le 1ch 8000Hz") of the streams that play into the sink now.
    std::vector<std::string> playingFormats() const;
    // Starts recording what the sink plays, as raw signed 16-bit little-endian samples, into `path`.
    std::unique_ptr<ChildProgram> recordMonitor(const std::string& path, int rate, int channels) const;
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    bool waitUntilAnswering() const;

    ScratchFolder folder_;
    std::unique_ptr<ChildProgram> daemon_;
    bool started_ = false;
};

} // namespace testsupport
