// The device search tests run inside a network namespace of their own: this program starts itself again in
// one, and where the machine refuses that, every test reports itself skipped with the reason.
#include <gtest/gtest.h>

#include <vector>

#include "TestNetwork.h"

using devicesearchtest::TestNetwork;

int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    testing::InitGoogleTest(&argc, argv);
    if (!TestNetwork::inside() && !GTEST_FLAG_GET(list_tests)) {
        int status = 0;
        std::string reason;
        if (TestNetwork::rerunInside(arguments.data(), status, reason))
            return status;
        TestNetwork::unavailableReason() = "no network namespace: " + reason;
    }
    return RUN_ALL_TESTS();
}
