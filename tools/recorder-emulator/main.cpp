// A recorder peer for tests: serves the device side of the recorder protocol on 127.0.0.1.
#include <signal.h>

#include <cstdio>

#include "OptionParser.h"
#include "RecorderEmulator.h"

int main(int argc, char** argv) {
    emulator::OptionParser parser;
    switch (parser.parse(argc, argv)) {
    case emulator::OptionParser::Outcome::Help:
        std::fputs(emulator::OptionParser::usage(), stdout);
        return 0;
    case emulator::OptionParser::Outcome::Error:
        std::fprintf(stderr, "recorder-emulator: %s (see --help)\n", parser.error().c_str());
        return 2;
    case emulator::OptionParser::Outcome::Run:
        break;
    }

    // The end signals are taken by sigtimedwait in the main thread; every thread inherits the mask.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    emulator::RecorderEmulator recorderEmulator(parser.options());
    return recorderEmulator.run();
}
