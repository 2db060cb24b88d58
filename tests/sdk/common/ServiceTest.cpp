/*
 * Checks the base Service class, the ChainHandler links beneath it and the factory that turns
 * service types into objects. One test goes through the exported calls with a swapped factory
 * creator; the others build services directly and look at posted events, serial ids, the trace
 * left on destruction and the type table. The serial id counter, the factory's creators and the
 * last recorded handler call are shared by the whole process. Tests therefore measure ids from the
 * current counter, put the creator back and clear the record before use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <latch>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "ChainHandler.h"
#include "DeviceTestSupport.h"
#include "KyvCode.h"
#include "LoopbackListener.h"
#include "QuorSDK.h"
#include "Service.h"
#include "ServiceFactory.h"

using namespace Quor;

namespace {

struct HandlerCall {
    KyvHandle device = nullptr;
    KyvHandle service = nullptr;
    int32_t event = 0;
    void* data = nullptr;
    int32_t code = 0;
    int calls = 0;
};

// Holds only the latest call. Assign an empty value before a test counts calls, because calls
// keeps adding up otherwise.
HandlerCall lastCall;

int32_t recordingHandler(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code) {
    // The right side is built before the assignment, so calls is the old count plus one. The
    // return value 77 is unlike the 0 of a service without a handler, which shows that postEvent
    // passes the handler's answer back.
    lastCall = {device, service, event, data, code, lastCall.calls + 1};
    return 77;
}

// Stands in for a device: only its address travels, it is never used as a Device.
Device* fakeDevice() {
    // Being static, the marker gives the same non-null address on each call, and the tests compare
    // those addresses.
    static int marker;
    return static_cast<Device*>(static_cast<void*>(&marker));
}

} // namespace

TEST(ChainHandler, LinksAndBaseHandlers) {
    ChainHandler upper;
    ChainHandler link;
    EXPECT_EQ(link.upperHandler(), nullptr);
    // Setting the upper link leaves the lower one null; the two are independent.
    link.setUpperHandler(&upper);
    EXPECT_EQ(link.upperHandler(), &upper);
    EXPECT_EQ(link.lowerHandler(), nullptr);
    EXPECT_EQ(link.upHandler(1, nullptr, 0), 0);
    EXPECT_EQ(link.downHandler(1, nullptr, 0), 0);
}

namespace {

// A class that provides its opening and nothing else: the rest is the base class's.
class OpenOnlyService : public Service {
public:
    OpenOnlyService(KyvMessageHandler handler, Device* device)
        : Service(handler, device, ServiceClassId::kBackup) {}
    int openService() override { return KYVCODE_S_OKAY; }
};

// Both builders have the signature that replaceCreator takes, so they can stand in for the
// factory's own creator.
std::unique_ptr<Service> bareService(KyvMessageHandler handler, Device* device) {
    return std::make_unique<Service>(handler, device, ServiceClassId::kBackup);
}

std::unique_ptr<Service> openOnlyService(KyvMessageHandler handler, Device* device) {
    return std::make_unique<OpenOnlyService>(handler, device);
}

} // namespace

TEST(Service, WhatAServiceClassDoesNotProvideIsRefusedThroughTheExports) {
    constexpr int32_t kBackupType = 11;
    devicetest::TestDevicePtr device(new devicetest::TestDevice(testsupport::unusedLoopbackPort()));
    // The creator table outlives this test, so the previous entry is kept and restored on the last
    // line. The checks in between are EXPECTs, which do not leave the test early and skip that
    // step.
    const ServiceFactory::Creator previous = ServiceFactory::replaceCreator(kBackupType, &bareService);
    // The handle starts as a non-null value, so finding it null afterwards proves that the failed
    // opening cleared it.
    KyvHandle handle = reinterpret_cast<KyvHandle>(0x1);
    EXPECT_EQ(kyvOpenService(&handle, device->handle(), kBackupType, nullptr), KYVCODE_E_NOT_SUPPORTED)
        << "a class that cannot open is not supported";
    EXPECT_EQ(handle, nullptr);
    // A service that failed to open must not stay registered with the device.
    EXPECT_EQ(device->serviceCount(), 0u);

    ServiceFactory::replaceCreator(kBackupType, &openOnlyService);
    EXPECT_EQ(kyvOpenService(&handle, device->handle(), kBackupType, nullptr), KYVCODE_S_OKAY);
    // Options the class does not know answer 1004, not success.
    EXPECT_EQ(kyvControl(handle, 5, 1, 2), KYVCODE_E_INVALID_PARAMETER);
    EXPECT_EQ(kyvGetInfo(handle, 5, 1, 2), KYVCODE_E_INVALID_PARAMETER);
    EXPECT_EQ(kyvSetInfo(handle, 5, 1, 2), KYVCODE_E_INVALID_PARAMETER);
    EXPECT_EQ(kyvCloseService(device->handle(), handle), KYVCODE_S_OKAY);
    EXPECT_EQ(device->serviceCount(), 0u);
    ServiceFactory::replaceCreator(kBackupType, previous);
}

TEST(Service, PostEventReachesTheHandlerWithDeviceAndService) {
    Service silent(nullptr, fakeDevice(), ServiceClassId::kPreview);
    lastCall = {};
    // Without a handler postEvent answers 0 and calls nothing.
    EXPECT_EQ(silent.postEvent(4000017, nullptr, 3), 0);
    EXPECT_EQ(lastCall.calls, 0);

    Service service(recordingHandler, fakeDevice(), ServiceClassId::kPlayback);
    char text[] = "line";
    EXPECT_EQ(service.postEvent(1010, text, 3), 77);
    EXPECT_EQ(lastCall.calls, 1);
    EXPECT_EQ(lastCall.device, static_cast<KyvHandle>(fakeDevice()));
    EXPECT_EQ(lastCall.service, static_cast<KyvHandle>(&service));
    EXPECT_EQ(lastCall.event, 1010);
    // The pointer itself is compared, not the text: data travels through postEvent unchanged.
    EXPECT_EQ(lastCall.data, text);
    EXPECT_EQ(lastCall.code, 3);
}

TEST(Service, SerialIdsFollowTheCounterFromThirteen) {
    // Earlier tests in the same process may have taken ids already, so the test starts from the
    // current value. Peeking does not use up an id: two services take next and next + 1, and the
    // counter then stands at next + 2.
    int32_t next = Service::peekNextSerialId();
    EXPECT_GE(next, 13);
    Service device(nullptr, nullptr, ServiceClassId::kDevice);
    Service service(nullptr, nullptr, ServiceClassId::kPreview);
    EXPECT_EQ(device.getSerialId(), next);
    EXPECT_EQ(service.getSerialId(), next + 1);
    EXPECT_EQ(Service::peekNextSerialId(), next + 2);
}

TEST(Service, ServicesBuiltOnEightThreadsAtOnceGetDistinctIds) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 125;
    int32_t first = Service::peekNextSerialId();
    // The outer vector has its full size before the threads start and each thread appends only to
    // its own entry, so no lock is needed.
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The latch holds the threads until all eight have arrived, so that they compete for
            // the counter.
            go.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(
                    std::make_unique<Service>(nullptr, nullptr, ServiceClassId::kPreview)->getSerialId());
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<int32_t> distinct;
    for (const auto& perThread : ids)
        distinct.insert(perThread.begin(), perThread.end());
    // 8 threads times 125 services make 1000 ids. With 1000 distinct values running from first to
    // first + 999, none is repeated or skipped, although each service is destroyed before its
    // thread builds the next.
    EXPECT_EQ(distinct.size(), 1000u);
    EXPECT_EQ(*distinct.begin(), first);
    EXPECT_EQ(*distinct.rbegin(), first + 999);
}

TEST(Service, ToolServiceDestroyedUnclosedLeavesATrace) {
    testing::internal::CaptureStdout();
    { Service tool(nullptr, nullptr, ServiceClassId::kTool); }
    // The trace is written by the destructor, so the inner block must end before the capture is
    // read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0 error service flag!=SERVICE_STATUS_FLAG_CLOSE \n");

    testing::internal::CaptureStdout();
    {
        Service closedTool(nullptr, nullptr, ServiceClassId::kTool);
        // The close flag keeps a tool service quiet, while the backup service is quiet even
        // without it.
        closedTool.setStatusFlag(Service::SERVICE_STATUS_FLAG_CLOSE);
        Service other(nullptr, nullptr, ServiceClassId::kBackup);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(ServiceFactory, TypesMapToClassIds) {
    struct Row {
        int32_t serviceType;
        int32_t classId;
    };
    // -1 means no class. Types 4 to 7 share class 6 and type 12 shares class 3 with type 3; 0 and
    // 13 are the neighbours just outside the valid range of 1 to 12.
    const Row rows[] = {{INT_MIN, -1}, {-1, -1}, {0, -1}, {1, 1},   {2, 2},       {3, 3},
                        {4, 6},        {5, 6},   {6, 6},  {7, 6},   {8, 8},       {9, 9},
                        {10, 10},      {11, 11}, {12, 3}, {13, -1}, {INT_MAX, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.serviceType);
        EXPECT_EQ(ServiceFactory::classIdOf(row.serviceType), row.classId);
        EXPECT_EQ(ServiceFactory::isServiceType(row.serviceType), row.classId != -1);
        std::unique_ptr<Service> service =
            ServiceFactory::createService(row.serviceType, nullptr, fakeDevice());
        if (row.classId == -1) {
            EXPECT_EQ(service, nullptr);
        } else if (service) {
            // Each class fixes its own id; it must agree with the table.
            EXPECT_EQ(service->getClassId(), row.classId);
            EXPECT_EQ(&service->getDevice(), fakeDevice());
        }
    }
}
