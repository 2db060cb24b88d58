// Built into its own program: the serial counter is process-wide, so only a fresh process shows
// where it starts.
#include <gtest/gtest.h>

#include "Service.h"

using namespace Quor;

TEST(FirstSerialIds, FirstDeviceGetsThirteenAndItsFirstServiceFourteen) {
    ASSERT_EQ(Service::peekNextSerialId(), 13);
    Service device(nullptr, nullptr, ServiceClassId::kDevice);
    Service service(nullptr, nullptr, ServiceClassId::kPreview);
    EXPECT_EQ(device.getSerialId(), 13);
    EXPECT_EQ(service.getSerialId(), 14);
}
