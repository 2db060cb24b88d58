#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "QuorSDK.h"
#include "RecorderEmulatorProcess.h"

// The SDK benchmarks' recorder: one emulator with the given options, logged into for the whole run.
namespace benchrecorder {

struct Recorder {
    explicit Recorder(std::vector<std::string> options) : emulator(std::move(options)) {
        kyvInitialize();
        if (emulator.started())
            kyvInitializeDevice(&device, "127.0.0.1", emulator.port(), "admin", "admin", 1, 10, nullptr);
    }
    ~Recorder() {
        if (device != nullptr)
            kyvReleaseDevice(device);
        kyvRelease();
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    testsupport::RecorderEmulatorProcess emulator;
    KyvHandle device = nullptr;
};

// The recorder of the running benchmarks.
inline Recorder*& current() {
    static Recorder* recorder = nullptr;
    return recorder;
}

// A benchmark program's main: the registered benchmarks with one recorder up around them, made and ended
// here, before the SDK's own statics go at exit.
inline int runBenchmarks(int argc, char** argv, std::vector<std::string> options) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto recorder = std::make_unique<Recorder>(std::move(options));
    current() = recorder.get();
    benchmark::RunSpecifiedBenchmarks();
    current() = nullptr;
    recorder.reset();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchrecorder
