// Where the programs' debug output goes: quiet, Qt's debug lines go nowhere and its warnings to standard
// error; asked for by the switch or the variable, every line goes to standard output and the SDK is asked for
// its traces too. ctest runs each case in a process of its own, so the handler a case installs is its own.
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>
#include <string>

#include "core/DebugOutputRoute.h"

namespace {

struct RouteCase {
    const char* name;
    bool console;
    // The trace variable's value before the start; nullptr: not set.
    const char* variable;
};

class DebugOutputRouteTest : public ::testing::TestWithParam<RouteCase> {
protected:
    void SetUp() override {
        if (GetParam().variable != nullptr) {
            qputenv(DebugOutputRoute::kTraceVariable, GetParam().variable);
        } else {
            qunsetenv(DebugOutputRoute::kTraceVariable);
        }
        DebugOutputRoute::install(GetParam().console);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        qDebug("a trace line");
        qInfo("an info line");
        qWarning("a warning line");
        std::fflush(stdout);
        std::fflush(stderr);
        output_ = testing::internal::GetCapturedStdout();
        errors_ = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        qInstallMessageHandler(nullptr);
        qunsetenv(DebugOutputRoute::kTraceVariable);
    }

    std::string output_;
    std::string errors_;
};

class QuietRoute : public DebugOutputRouteTest {};

TEST_P(QuietRoute, DropsDebugAndInfoLinesAndKeepsWarningsOnStandardError) {
    EXPECT_EQ(output_, "");
    EXPECT_EQ(errors_.find("a trace line"), std::string::npos) << errors_;
    EXPECT_EQ(errors_.find("an info line"), std::string::npos) << errors_;
    EXPECT_NE(errors_.find("a warning line"), std::string::npos) << errors_;
    EXPECT_FALSE(DebugOutputRoute::tracesAsked());
}

std::string routeCaseName(const ::testing::TestParamInfo<RouteCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Starts, QuietRoute,
                         ::testing::Values(RouteCase{"Plain", false, nullptr}, RouteCase{"EmptyVariable", false, ""},
                                           RouteCase{"VariableZero", false, "0"}),
                         routeCaseName);

class AskedRoute : public DebugOutputRouteTest {};

TEST_P(AskedRoute, PrintsEveryLineOnStandardOutputAndAsksTheSdkForItsTraces) {
    EXPECT_EQ(output_, "a trace line\nan info line\nWarning: a warning line\n");
    EXPECT_EQ(errors_, "");
    EXPECT_EQ(qgetenv(DebugOutputRoute::kTraceVariable), "1");
}

INSTANTIATE_TEST_SUITE_P(Starts, AskedRoute,
                         ::testing::Values(RouteCase{"Console", true, nullptr},
                                           RouteCase{"ConsoleOverVariableZero", true, "0"},
                                           RouteCase{"VariableOne", false, "1"}, RouteCase{"VariableYes", false, "yes"}),
                         routeCaseName);

} // namespace
