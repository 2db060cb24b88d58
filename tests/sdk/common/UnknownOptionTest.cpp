// An option a service does not know answers 1004 through every call of every service kind, and of the device
// itself: a caller can tell "no such option" from a result of its own.
#include <gtest/gtest.h>

#include <string>

#include "../Setting/ServiceAgainstEmulator.h"
#include "QuorSDK.h"

namespace {

// 0 stands for the device handle itself.
class UnknownOption : public servicetest::ServiceAgainstEmulator,
                      public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        ServiceAgainstEmulator::SetUp();
        startRecorder();
    }
};

} // namespace

TEST_P(UnknownOption, AnswersInvalidParameterThroughEveryCall) {
    KyvHandle handle = device();
    if (GetParam() != 0) {
        ASSERT_EQ(KYVCODE_S_OKAY, kyvOpenService(&handle, device(), GetParam(), nullptr));
    }
    for (int32_t option : {0, 999}) {
        SCOPED_TRACE("option " + std::to_string(option));
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvGetInfo(handle, option, 0, 0));
        EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetInfo(handle, option, 0, 0));
        // The tool service also closes itself on an unknown control option: that call comes last.
        if (GetParam() != KYV_SERVICE_TOOL || option == 999) {
            EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(handle, option, 0, 0));
        }
    }
    if (GetParam() != 0) {
        EXPECT_EQ(KYVCODE_S_OKAY, kyvCloseService(device(), handle));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UnknownOption, ::testing::Range(0, KYV_SERVICE_IPCAM_SEARCH + 1),
                         [](const ::testing::TestParamInfo<int32_t>& kind) {
                             return kind.param == 0 ? std::string("device")
                                                    : "kind" + std::to_string(kind.param);
                         });
