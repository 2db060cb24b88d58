#pragma once

namespace Quor {

// The 1 ms pause of a delivery pass that found no frame. A thread that walks many streams collects these
// pauses and takes their sum once after its walk, so that the walk paces as before with one wake-up instead
// of one per idle stream; on any other thread the pause is taken at once.
class IdlePause {
public:
    // Collects the pauses of this thread while it exists.
    class Collector {
    public:
        Collector();
        ~Collector();
        Collector(const Collector&) = delete;
        Collector& operator=(const Collector&) = delete;

        int milliseconds() const { return milliseconds_; }

    private:
        friend class IdlePause;
        int milliseconds_ = 0;
        Collector* outer_;
    };

    static void take();
};

} // namespace Quor
