// The alarm capability holder over capability files read through the real capability library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <cstring>
#include <string>

#include "QtMessageCapture.h"
#include "ScratchFolder.h"
#include "interface/setup/alarm/IfAlarmCapability.h"

namespace {

// The folder comes from the build as a string literal, which the compiler joins with the slash.
QString fixture(const char* name) {
    return QStringLiteral(ALARM_CAPABILITY_DATA "/") + QString::fromLatin1(name);
}

// Returning a std::string makes the checks compare characters instead of addresses, and gives a
// copy that a later read cannot change.
std::string entry(const CapabilityListItem& item, int index) {
    return item.listValue.entries[index];
}

// Looks at raw bytes, so padding and fields that no test names are covered too.
bool isZero(const void* bytes, size_t size) {
    const auto* begin = static_cast<const unsigned char*>(bytes);
    for (size_t at = 0; at < size; ++at) {
        if (begin[at] != 0) {
            return false;
        }
    }
    return true;
}

void expectNumber(const CapabilityNumberItem& item, int status, int max, int min, int defaultValue) {
    EXPECT_EQ(item.status, status);
    EXPECT_EQ(item.max, max);
    EXPECT_EQ(item.min, min);
    EXPECT_EQ(item.defaultValue, defaultValue);
}

class AlarmCapability : public ::testing::Test {
protected:
    IfAlarmCapability holder;
};

TEST_F(AlarmCapability, TheActionRecordGivesRangesAndListValues) {
    // The path has to be set first, as readCapability takes no argument and reads the file set
    // here.
    holder.setCapabilityFilePath(fixture("Alarm.xml"));
    holder.readCapability();

    const AlarmActionCapability& action = *holder.getActionCapabilityData();
    expectNumber(action.RelayRetrieveTime, 1, 300, 5, 10);
    EXPECT_STREQ(action.RelayRetrieveTime.uitype, "SliderBar");
    expectNumber(holder.getCapabilityData()->SensorTriggerDuration, 1, 60, 1, 3);
    const CapabilityListItem& before = action.FtpVideoClipBeforeAlarm;
    EXPECT_EQ(before.listValue.count, 3);
    EXPECT_EQ(before.defaultIndex, 2);
    // The list tables lie one behind the other: the second begins KYVCST_LIST_SLOTS entries after
    // the first. This is why an overlong list could run into its neighbour.
    EXPECT_EQ(before.listValue.entries, action.EmailVideoSize.listValue.entries + KYVCST_LIST_SLOTS);
    EXPECT_EQ(entry(before, 0), "5 seconds");
    EXPECT_EQ(entry(before, 2), "15 seconds");
    EXPECT_EQ(entry(before, 3), "");
    EXPECT_EQ(entry(action.EmailVideoSize, 1), "D1");
    EXPECT_EQ(entry(action.FtpVideoClipAfterAlarm, 1), "30 seconds");
}

TEST_F(AlarmCapability, TheMaximumCountsComeInTheirOrder) {
    const SystemMaximumCapability* maximum = holder.readSystemMaximum(fixture("System.xml"));

    // The nine expected numbers all differ, so two swapped fields cannot go unnoticed.
    const std::array<int32_t, 9> counts = {
        maximum->StorageNum,     maximum->HolidayNum,    maximum->POSNum,
        maximum->SensorNum,      maximum->RelayNum,      maximum->DDNSNum,
        maximum->IPCamSensorNum, maximum->IPCamRelayNum, maximum->PresetGroupNum};
    EXPECT_EQ(counts, (std::array<int32_t, 9>{8, 50, 4, 16, 2, 5, 32, 31, 7}));
}

TEST_F(AlarmCapability, NoFileKeepsWhatWasReadAndAnEmptySystemPathKeepsTheMaximum) {
    holder.setCapabilityFilePath(fixture("Alarm.xml"));
    holder.readCapability();
    holder.readSystemMaximum(fixture("System.xml"));
    // This copies the pointers to the list tables but not the texts in them. The memcmp below
    // therefore says nothing about the texts, and one of them is kept separately in beforeValue.
    const AlarmActionCapability action = *holder.getActionCapabilityData();
    const AlarmConditionCapability condition = *holder.getCapabilityData();
    const std::string beforeValue = entry(action.FtpVideoClipBeforeAlarm, 1);

    // The path "0" stands for no file and leaves the records as they are, unlike the path of a
    // missing file, which clears them.
    holder.setCapabilityFilePath(QStringLiteral("0"));
    holder.readCapability();
    const SystemMaximumCapability* maximum = holder.readSystemMaximum(QString());

    EXPECT_EQ(std::memcmp(holder.getActionCapabilityData(), &action, sizeof(action)), 0);
    EXPECT_EQ(std::memcmp(holder.getCapabilityData(), &condition, sizeof(condition)), 0);
    EXPECT_EQ(entry(holder.getActionCapabilityData()->FtpVideoClipBeforeAlarm, 1), beforeValue);
    EXPECT_EQ(maximum->PresetGroupNum, 7);
}

TEST_F(AlarmCapability, AMissingFileLeavesZeroRecords) {
    // The records are filled first, so that the zeros below come from the failed read and not from
    // construction.
    holder.setCapabilityFilePath(fixture("Alarm.xml"));
    holder.readCapability();
    holder.readSystemMaximum(fixture("System.xml"));

    holder.setCapabilityFilePath(fixture("Missing.xml"));
    holder.readCapability();
    const SystemMaximumCapability* maximum = holder.readSystemMaximum(fixture("Missing.xml"));

    expectNumber(holder.getActionCapabilityData()->RelayRetrieveTime, 0, 0, 0, 0);
    expectNumber(holder.getCapabilityData()->SensorTriggerDuration, 0, 0, 0, 0);
    EXPECT_EQ(holder.getActionCapabilityData()->FtpVideoClipBeforeAlarm.listValue.count, 0);
    EXPECT_EQ(entry(holder.getActionCapabilityData()->FtpVideoClipBeforeAlarm, 0), "");
    EXPECT_TRUE(isZero(maximum, sizeof(*maximum)));
}

// A data folder below a long home folder easily passes 255 bytes; a cut path would name another file.
TEST_F(AlarmCapability, APathLongerThan255BytesIsReadInFull) {
    testsupport::ScratchFolder folder;
    QString path = QString::fromStdString(folder.path());
    // Stops at 290 bytes or more, and the 10 bytes of "/Alarm.xml" then bring the path to at least
    // 300. A start of 20 bytes grows in steps of 14 to 300 and ends at 310. The length is spread
    // over many short folders because file systems also limit a single name.
    while (path.toUtf8().size() < 300 - 10) {
        path += QStringLiteral("/nested-folder");
    }
    ASSERT_TRUE(QDir().mkpath(path));
    path += QStringLiteral("/Alarm.xml");
    ASSERT_GE(path.toUtf8().size(), 300);
    ASSERT_TRUE(QFile::copy(fixture("Alarm.xml"), path));

    holder.setCapabilityFilePath(path);
    holder.readCapability();

    expectNumber(holder.getActionCapabilityData()->RelayRetrieveTime, 1, 300, 5, 10);
    EXPECT_EQ(holder.getActionCapabilityData()->FtpVideoClipBeforeAlarm.listValue.count, 3);
}

// The first and the third list state 70 values; the second, with 3, shows any overflow of the first.
TEST_F(AlarmCapability, AListOfSeventyValuesStaysInsideItsTable) {
    // Taken by value, since a kept pointer could refer to the same record that is checked at the
    // end and would then match itself.
    const SystemMaximumCapability maximum = *holder.readSystemMaximum(fixture("System.xml"));
    holder.setCapabilityFilePath(fixture("ListsOf70Entries.xml"));

    holder.readCapability();

    const AlarmActionCapability& action = *holder.getActionCapabilityData();
    EXPECT_EQ(action.EmailVideoSize.listValue.count, 64);
    EXPECT_EQ(action.FtpVideoClipAfterAlarm.listValue.count, 64);
    // The texts count from 1 and the slots from 0, so the last value kept of the 70 is number 64
    // in slot 63.
    EXPECT_EQ(entry(action.EmailVideoSize, 63), "Size 64");
    EXPECT_EQ(entry(action.FtpVideoClipAfterAlarm, 63), "After 64");
    EXPECT_EQ(action.FtpVideoClipBeforeAlarm.listValue.count, 3);
    EXPECT_EQ(entry(action.FtpVideoClipBeforeAlarm, 0), "Before 1");
    // With 64 slots to a table, values 65 to 70 of the first list would land in slots 0 to 5 here.
    // The second list's own three values could hide slots 0 to 2, so the slots from 3 on have to
    // be zero.
    EXPECT_TRUE(isZero(action.FtpVideoClipBeforeAlarm.listValue.entries + 3,
                       (KYVCST_LIST_SLOTS - 3) * sizeof(CapabilityListEntry)));
    // An empty path reads nothing and returns the maximum as it stands, which shows that the long
    // lists did not touch it.
    EXPECT_EQ(std::memcmp(holder.readSystemMaximum(QString()), &maximum, sizeof(maximum)), 0);
    // The path behind the third table still names the file.
    holder.readCapability();
    EXPECT_EQ(holder.getCapabilityData()->SensorTriggerDuration.max, 60);
    EXPECT_EQ(holder.getActionCapabilityData()->FtpVideoClipAfterAlarm.listValue.count, 64);
}

TEST(AlarmCapabilityHolder, AnnouncesItselfAndStartsWithZeroRecords) {
    // The capture has to exist before the holder, because the trace is written during
    // construction; the shared fixture would build its holder too early.
    testsupport::QtMessageCapture traces;
    IfAlarmCapability holder;
    EXPECT_EQ(traces.count(QStringLiteral("IfAlarmCapability initDataStructure")), 1);

    expectNumber(holder.getActionCapabilityData()->ResetTime, 0, 0, 0, 0);
    EXPECT_EQ(holder.getActionCapabilityData()->EmailVideoSize.listValue.count, 0);
    // The table is attached even while the count is 0.
    EXPECT_NE(holder.getActionCapabilityData()->FtpVideoClipAfterAlarm.listValue.entries, nullptr);
    EXPECT_TRUE(isZero(holder.getCapabilityData(), sizeof(AlarmConditionCapability)));
}

} // namespace
