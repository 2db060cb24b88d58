// IfBase::callSdk against the settings library's recording stand-in: which export each request reaches,
// with which arguments, and the debug lines around it.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "QtMessageCapture.h"
#include "SettingLibraryStandIn.h"
#include "core/IfBase.h"

using testsupport::QtMessageCapture;
using testsupport::SettingCall;
using testsupport::SettingExport;
using testsupport::SettingLibraryStandIn;
using testsupport::SettingScript;

namespace {

KyvHandle fakeHandle() {
    static int service;
    return &service;
}

constexpr int kScriptedResult = 77;

// One accepted request. In the table, op 0 leads to Get, 1 to Set and 2 to Action, whatever the
// service; before and after are the starts of the two debug lines.
struct SettingsDispatch {
    const char* name;
    int service;
    int op;
    SettingExport reached;
    const char* before;
    const char* after;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of the struct.
// Failures then show the name instead of raw bytes.
void PrintTo(const SettingsDispatch& value, std::ostream* out) {
    *out << value.name;
}

class SettingsServiceDispatch : public ::testing::TestWithParam<SettingsDispatch> {
protected:
    SettingLibraryStandIn standIn;
    QtMessageCapture debugLines;
};

TEST_P(SettingsServiceDispatch, CallsItsExportOnceWithTheRequestUnchanged) {
    const SettingsDispatch& dispatch = GetParam();
    // The id changes with the operation, 1200002 for an action, so a fixed or mixed-up id would be
    // noticed.
    const int id = 1200000 + dispatch.op;
    int index = 3;
    std::array<char, 16> record{};
    standIn.script(dispatch.reached, fakeHandle(), id, SettingScript::answering(kScriptedResult));

    EXPECT_EQ(IfBase::callSdk(fakeHandle(), dispatch.op, dispatch.service, id, reinterpret_cast<intptr_t>(&index),
                              reinterpret_cast<intptr_t>(record.data())),
              kScriptedResult);

    const std::vector<SettingCall> calls = standIn.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, dispatch.reached);
    EXPECT_EQ(calls[0].handle, fakeHandle());
    EXPECT_EQ(calls[0].id, id);
    // Both arguments travel as integers and must come out as the same addresses, not as copies.
    EXPECT_EQ(calls[0].first, &index);
    EXPECT_EQ(calls[0].second, record.data());
    // For CameraGet the lines are "kyvGetSettingInfo1 5 1200000" and then the same with Info2. The
    // list comparison also fixes their order and allows no further line.
    const QString serviceAndId = QStringLiteral(" %1 %2").arg(dispatch.service).arg(id);
    EXPECT_EQ(debugLines.messages(),
              QList<QString>({dispatch.before + serviceAndId, dispatch.after + serviceAndId}));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsServices, SettingsServiceDispatch,
    ::testing::Values(
        SettingsDispatch{"CameraGet", 5, 0, SettingExport::Get, "kyvGetSettingInfo1", "kyvGetSettingInfo2"},
        SettingsDispatch{"CameraSet", 5, 1, SettingExport::Set, "kyvSetSettingInfo1", "kyvSetSettingInfo2"},
        SettingsDispatch{"CameraAction", 5, 2, SettingExport::Action, "KYV_ControlAction1", "KYV_ControlAction2"},
        SettingsDispatch{"SystemGet", 4, 0, SettingExport::Get, "kyvGetSettingInfo1", "kyvGetSettingInfo2"},
        SettingsDispatch{"PtzAction", 8, 2, SettingExport::Action, "KYV_ControlAction1", "KYV_ControlAction2"}),
    [](const auto& info) { return std::string(info.param.name); });

// One request that must not reach the library; withHandle false passes a null handle.
struct RefusedRequest {
    const char* name;
    bool withHandle;
    int op;
    int service;
    int id;
};

void PrintTo(const RefusedRequest& value, std::ostream* out) {
    *out << value.name;
}

class RefusedRequests : public ::testing::TestWithParam<RefusedRequest> {
protected:
    SettingLibraryStandIn standIn;
    QtMessageCapture debugLines;
};

TEST_P(RefusedRequests, ReturnZeroCallNothingAndLogNothing) {
    const RefusedRequest& request = GetParam();
    // All three exports are ready to answer 77, so a request that got through by any of them would
    // not return 0.
    for (SettingExport function : {SettingExport::Get, SettingExport::Set, SettingExport::Action}) {
        standIn.script(function, fakeHandle(), request.id, SettingScript::answering(kScriptedResult));
    }
    std::array<char, 16> record{};

    EXPECT_EQ(IfBase::callSdk(request.withHandle ? fakeHandle() : nullptr, request.op, request.service, request.id,
                              0, reinterpret_cast<intptr_t>(record.data())),
              0);
    EXPECT_TRUE(standIn.calls().empty());
    EXPECT_TRUE(debugLines.messages().isEmpty());
}

// Op 3 lies outside the three operations, and the null handle is tried on two services. The names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RefusedRequests,
                         ::testing::Values(RefusedRequest{"UnknownOpOnSettings", true, 3, 5, 1200000},
                                           RefusedRequest{"Placeholder", true, 0, 13, 9999},
                                           RefusedRequest{"NegativeService", true, 0, -1, 1200000},
                                           RefusedRequest{"NullHandleOnSettings", false, 0, 5, 1200000},
                                           RefusedRequest{"NullHandleOnControl", false, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandGate, GetHandsTheRecordToTheLibraryAndBackUnchanged) {
    SettingLibraryStandIn standIn;
    SettingScript script;
    script.secondReply = {'1', '.', '2', 0};
    script.firstCopySize = sizeof(int);
    script.secondCopySize = 4;
    standIn.script(SettingExport::Get, fakeHandle(), 1000001, script);
    int index = 7;
    std::array<char, 128> version{'o', 'l', 'd', 0};

    EXPECT_EQ(IfBase::callSdk(fakeHandle(), 0, 4, 1000001, reinterpret_cast<intptr_t>(&index),
                              reinterpret_cast<intptr_t>(version.data())),
              KYVCODE_S_OKAY);

    EXPECT_STREQ(version.data(), "1.2");
    const SettingCall call = standIn.calls().at(0);
    EXPECT_EQ(call.firstBytes, std::vector<uint8_t>({7, 0, 0, 0}));
    // The recorded bytes still read "old" while the buffer ends as "1.2": they were taken before
    // the reply was written. This shows that the library receives the caller's buffer content as
    // well as filling it.
    EXPECT_EQ(call.secondBytes, std::vector<uint8_t>({'o', 'l', 'd', 0}));
}

// callSdk must let the exception through instead of turning it into a result. The call count shows
// that the export was really entered, and just once.
TEST(CommandGate, AFailureInsideTheLibraryReachesTheCaller) {
    SettingLibraryStandIn standIn;
    standIn.script(SettingExport::Set, fakeHandle(), 3000000, SettingScript::throwing());

    EXPECT_THROW(IfBase::callSdk(fakeHandle(), 1, 6, 3000000, 0, 0), std::runtime_error);
    EXPECT_EQ(standIn.calls().size(), 1u);
}

} // namespace
