// Result codes of the get and set exports, and what reaches the recorder.
#include <memory>
#include <string>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// Calls kyvGetSettingInfo and kyvSetSettingInfo directly and checks their return values together
// with the bodies that were posted. The parameterized test takes calls that must end before
// anything is sent; most of the fixture tests take calls that do send, fail or follow one another.
// A test starts the recorder, calls an export through settings(), and then reads the bodies. The
// id passed in shows up as the group attribute of the request, and the index as its uid.
constexpr int kBackupSchedule = 1320002;

class ExportResultsTest : public SettingLibraryTest {};

struct ResultCase {
    const char* name;
    bool set;
    int id;
    bool nullRecord;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ResultCase.
void PrintTo(const ResultCase& value, std::ostream* out) {
    *out << value.name;
}

class ExportResultTableTest : public SettingLibraryTest, public ::testing::WithParamInterface<ResultCase> {};

} // namespace

TEST_P(ExportResultTableTest, AnswersWithoutReachingTheRecorder) {
    startRecorder();
    const ResultCase& c = GetParam();
    WeekHourTable record{};
    void* argument = c.nullRecord ? nullptr : &record;

    const int result = c.set ? kyvSetSettingInfo(settings(), c.id, nullptr, argument)
                             : kyvGetSettingInfo(settings(), c.id, nullptr, argument);

    EXPECT_EQ(c.expected, result);
    EXPECT_TRUE(postedBodies().empty());
}

// Ids outside the ranges differ from unserved ids inside one: 999999 gives 1 for a get and 0 for a
// set, while 1999999 gives KYVCODE_E_INVALID_PARAMETER for both. A null record gives that code for
// a get but 0 for a set.
INSTANTIATE_TEST_SUITE_P(
    Ids, ExportResultTableTest,
    ::testing::Values(ResultCase{"getUnservedIdInARange", false, 1999999, false, KYVCODE_E_INVALID_PARAMETER},
                      ResultCase{"setUnservedIdInARange", true, 1999999, false, KYVCODE_E_INVALID_PARAMETER},
                      ResultCase{"getBelowTheRanges", false, 999999, false, 1},
                      ResultCase{"setBelowTheRanges", true, 999999, false, 0},
                      ResultCase{"getAboveTheRanges", false, 6000000, false, 1},
                      ResultCase{"setAboveTheRanges", true, 7000000, false, 0},
                      ResultCase{"getNullRecord", false, kBackupSchedule, true, KYVCODE_E_INVALID_PARAMETER},
                      ResultCase{"setNullRecord", true, kBackupSchedule, true, 0},
                      ResultCase{"setReadOnlyId", true, 1000001, false, KYVCODE_E_INVALID_PARAMETER},
                      ResultCase{"setRecordSchedulesWithoutRecords", true, 6000001, false,
                                 KYVCODE_E_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(ExportResultsTest, ANullIndexSendsARequestWithoutUid) {
    startRecorder();
    WeekHourTable record{};
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), kBackupSchedule, nullptr, &record));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=12]/Request[@name=34][@group=1320002][not(@uid)])"));
    EXPECT_EQ("1", xpath(body, "count(//Item[@name=0][not(node())])"));
}

TEST_F(ExportResultsTest, AFailedSendIsZeroForAReadAndTheSendsCodeForAWrite) {
    // The status is tied to one id and uid pair; a null index is matched as uid -1.
    startRecorder({"--setting-status", "1320002/-1=503"});
    WeekHourTable record{};
    EXPECT_EQ(0, kyvGetSettingInfo(settings(), kBackupSchedule, nullptr, &record));
    EXPECT_EQ(KYVCODE_E_NETWORK_HTTP_ERROR + 503,
              kyvSetSettingInfo(settings(), kBackupSchedule, nullptr, &record));
    // The entry's other uids still answer.
    int camera = 2;
    EXPECT_EQ(1, kyvGetSettingInfo(settings(), kBackupSchedule, &camera, &record));
}

TEST_F(ExportResultsTest, TwoConversationsInARowKeepTheirItemsApart) {
    startRecorder();
    WeekHourTable table{};
    int camera = 3;
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), kBackupSchedule, nullptr, &table));
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 2130003, &camera, &table));

    const std::vector<std::string> bodies = postedBodies();
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ("1", xpath(bodies[1], "count(/Action/Request)"));
    EXPECT_EQ("1",
              xpath(bodies[1], "count(/Action[@name=12]/Request[@name=34][@group=2130003][@uid=3]/Item)"));
    // The write's items must be gone from the queue by now. Had they stayed, this second body
    // would hold items with names other than the read's single 0.
    EXPECT_EQ("0", xpath(bodies[1], "count(//Item[@name!=0])"));
}

TEST_F(ExportResultsTest, RecordSchedulesOfNoCamerasSendNothing) {
    startRecorder();
    auto camera = std::make_unique<CameraSettingRecord>();
    CameraSettingList list{0, 36, camera.get()};
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), 6000001, nullptr, &list));
    list.count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 6000001, nullptr, &list));
    // The count is still -1 here, so the changed result shows that a null records pointer outranks
    // a negative count.
    list.records = nullptr;
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetSettingInfo(settings(), 6000001, nullptr, &list));
    EXPECT_TRUE(postedBodies().empty());
}
