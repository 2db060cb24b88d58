#pragma once

#include <string>

namespace testsupport {

// A test whose data must lie on a volume that is really full runs again in a process of its own, in a user
// and mount namespace where a small tmpfs is mounted over a scratch folder and is the temporary folder: every
// scratch and data folder the test makes is then on it. A tmpfs holds root to its size as any user, where a
// read-only folder would not. Use it at the start of the test's body:
//
//   RUN_ON_SMALL_VOLUME();
//   ... the test, inside; SmallVolume::fill() makes the volume full ...
//
// Where the system lets no test make such a namespace, the test is skipped with the reason.
class SmallVolume {
public:
    static constexpr int kKilobytes = 16384;

    struct Rerun {
        // False when the system refused the namespace or the volume; `reason` says why.
        bool ran = false;
        bool passed = false;
        std::string reason;
    };

    // Whether this process is the rerun inside the namespace.
    static bool inside();
    // Runs the current test again inside; the caller reports the result.
    static Rerun rerunCurrentTest();
    // Called first by the test programs' main: inside the namespace, mounts the volume over the folder the
    // rerun names. False, with the reason on standard error, when it could not be mounted.
    static bool mountWhenAsked();
    // Fills the volume with a file of its own until no byte more fits; false when it could not be written.
    static bool fill();
    // Removes that file again.
    static void release();
};

// The exit code of a rerun whose volume could not be mounted.
inline constexpr int kSmallVolumeRefused = 77;

} // namespace testsupport

#define RUN_ON_SMALL_VOLUME()                                                                                \
    if (!testsupport::SmallVolume::inside()) {                                                               \
        const testsupport::SmallVolume::Rerun rerun = testsupport::SmallVolume::rerunCurrentTest();         \
        if (!rerun.ran) {                                                                                     \
            GTEST_SKIP() << rerun.reason;                                                                     \
        }                                                                                                     \
        EXPECT_TRUE(rerun.passed) << "the test failed on the small volume: its output is above";             \
        return;                                                                                               \
    }
