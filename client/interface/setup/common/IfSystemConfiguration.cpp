/*
 * Reads and changes a recorder's general settings and clock through two records that the object
 * owns, and converts recorder times to and from QDateTime. A read fills the configuration record
 * and splits the daylight-time bias; callers edit the records through the getters, and the set
 * methods send single blocks of them. Those blocks go out as they stand, so a read has to come
 * before a set. Gets and sets pass their record as the last argument of the request, control
 * commands as the one before it.
 */
#include "interface/setup/common/IfSystemConfiguration.h"

#include "interface/setup/common/SystemSettingIds.h"

#include <cstring>

namespace {

constexpr int kLanguageVideoId = 1300001;
constexpr int kTimeServerId = 1300002;
constexpr int kDaylightTimeId = 1300003;
constexpr int kAutoLoginId = 1300004;
constexpr int kSystemAdvanceId = 1300005;
constexpr int kBackupScheduleId = 1320000;
constexpr int kSetClock = 79;
constexpr int kSynchronizeTime = 80;
constexpr int kResetToDefault = 198;
constexpr int kReboot = 199;
constexpr int kMinutesPerHour = 60;
constexpr int kApplied = 1;

// The result a series of requests reports: its first failure.
int firstFailure(int sofar, int next) {
    // The next request has already been made when its result arrives here as an argument, so an
    // early failure does not hold back the later ones. Results 1, 0, 5 give 0: the 0 replaces the
    // 1 and then stays.
    return sofar != kApplied ? sofar : next;
}

// File times count 100 ns steps from 1601-01-01 UTC.
constexpr int64_t kFileTimeStepsPerMs = 10000;
constexpr int64_t kMsFrom1601To1970 = 11644473600000;

// The bias count is in the minutes field for the unit flag 0, else in the hours field.
bool countInMinutes(const DaylightTimeBlock& daylight) {
    return daylight.mode == 0;
}

QDateTime fromFileTime(const KyvTime& time) {
    // The upper half is widened to 64 bits before the shift, so that its bits are not lost. A
    // count of 116444736000000000 is 11644473600000 ms, which less the offset gives 0, or
    // 1970-01-01 00:00 UTC.
    const auto fileTime = static_cast<int64_t>((static_cast<uint64_t>(time.high) << 32) | time.low);
    return QDateTime::fromMSecsSinceEpoch(fileTime / kFileTimeStepsPerMs - kMsFrom1601To1970, Qt::UTC);
}

QDateTime fromSecondsSince1970(const KyvTime& time) {
    // The low field counts microseconds: high 10 and low 250000 give 10250 ms.
    const int64_t ms = static_cast<int64_t>(time.high) * 1000 + time.low / 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

IfSystemConfiguration::IfSystemConfiguration() {
    initDataStructure();
}

void IfSystemConfiguration::initDataStructure() {
    // The constructor calls this and IfSystemSetting calls it again; the guard keeps a later call
    // from wiping values already read.
    if (prepared) {
        return;
    }
    prepared = true;
    std::memset(&configuration, 0, sizeof(configuration));
    std::memset(&time, 0, sizeof(time));
    configurationRecord = &configuration;
    timeRecord = &time;
}

void IfSystemConfiguration::getConfiguration(const QUuid& recorder) {
    if (configurationRecord == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfSystemConfiguration::getConfiguration");
    request(recorder, kOpGet, kConfigurationId, nullptr, configurationRecord);
    DaylightTimeBlock& daylight = configurationRecord->daylightTime;
    // A count of 90 in the minutes field becomes 1 hour and 30 minutes, the hours being taken
    // before the remainder overwrites the count. With the other unit flag, 120 in the hours field
    // becomes 2.
    if (countInMinutes(daylight)) {
        daylight.biasHours = daylight.biasMinutes / kMinutesPerHour;
        daylight.biasMinutes %= kMinutesPerHour;
    } else {
        // The minutes field is sent back as the recorder wrote it.
        daylight.biasHours /= kMinutesPerHour;
    }
    // The wanted form is set before the call, because the same record carries the request and
    // takes the answer.
    timeRecord->type = KYV_TIME_WINDOWS;
    timeRead = request(recorder, kOpControl, kReadTime, timeRecord, nullptr) == kApplied;
}

int IfSystemConfiguration::setDateTimeSetting(bool setClock, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::setDateTimeSetting");
    int result = kApplied;
    if (setClock) {
        result = request(recorder, kOpControl, kSetClock, timeRecord, nullptr);
    }
    result = firstFailure(
        result, request(recorder, kOpSet, kLanguageVideoId, nullptr, &configurationRecord->languageVideo));
    return firstFailure(result,
                        request(recorder, kOpSet, kTimeServerId, nullptr, &configurationRecord->timeServer));
}

int IfSystemConfiguration::setGeneralSetting(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::setGeneralSetting");
    // The record keeps its split values, so that a second Apply sends the same count again.
    DaylightTimeBlock joined = configurationRecord->daylightTime;
    // Undoes the split of getConfiguration: 1 hour and 30 minutes go out as 90 with the hours
    // field at 0, or 2 hours as 120 in the hours field.
    if (countInMinutes(joined)) {
        joined.biasMinutes += joined.biasHours * kMinutesPerHour;
        joined.biasHours = 0;
    } else {
        joined.biasHours *= kMinutesPerHour;
    }
    int result = request(recorder, kOpSet, kDaylightTimeId, nullptr, &joined);
    result = firstFailure(result,
                          request(recorder, kOpSet, kAutoLoginId, nullptr, &configurationRecord->autoLogin));
    return firstFailure(
        result, request(recorder, kOpSet, kSystemAdvanceId, nullptr, &configurationRecord->systemAdvance));
}

void IfSystemConfiguration::synchronizeTimeNow(int, int, const QString&, const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::synchronizeTimeNow");
    // Hands over the time server block as the record holds it, whether or not it has been sent as
    // a setting. The time is read again whatever this command returns.
    request(recorder, kOpControl, kSynchronizeTime, &configurationRecord->timeServer, nullptr);
    if (timeRecord != nullptr) {
        timeRecord->type = KYV_TIME_WINDOWS;
        timeRead = request(recorder, kOpControl, kReadTime, timeRecord, nullptr) == kApplied;
    }
}

void IfSystemConfiguration::setBackupSchedule(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::setBackupSchedule");
    request(recorder, kOpSet, kBackupScheduleId, nullptr, &configurationRecord->backup);
}

void IfSystemConfiguration::resetToDefault(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::resetToDefault");
    resetInput = 1;
    request(recorder, kOpControl, kResetToDefault, &resetInput, nullptr);
}

void IfSystemConfiguration::rebootDevice(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemConfiguration::rebootDevice");
    request(recorder, kOpControl, kReboot, nullptr, nullptr);
}

QString deviceTimeToString(const KyvTime* time) {
    if (time == nullptr || (time->type != KYV_TIME_LINUX && time->type != KYV_TIME_WINDOWS)) {
        return QString();
    }
    QDateTime dateTime;
    deviceTimeToDateTime(time, dateTime);
    return dateTime.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

void deviceTimeToDateTime(const KyvTime* time, QDateTime& dateTime) {
    // Runs before the null check, so the offset of the caller's object changes even when there is
    // no time to convert.
    dateTime.setOffsetFromUtc(0);
    if (time == nullptr) {
        return;
    }
    if (time->type == KYV_TIME_WINDOWS) {
        dateTime = fromFileTime(*time);
    } else if (time->type == KYV_TIME_LINUX) {
        dateTime = fromSecondsSince1970(*time);
    }
}

void dateTimeToDeviceTime(KyvTime* time, QDateTime& dateTime) {
    // Replaces the offset and keeps the clock digits, so an object showing 14:00 local time is
    // stored as 14:00 UTC. The caller's object stays changed.
    dateTime.setOffsetFromUtc(0);
    if (time == nullptr) {
        return;
    }
    // The caller must have set the type, as it selects the form written; any other type leaves the
    // record untouched.
    if (time->type == KYV_TIME_WINDOWS) {
        // The reverse of fromFileTime: 1970-01-01 00:00 gives 116444736000000000, stored as high
        // 27111902 and low 3577643008.
        const auto fileTime =
            static_cast<uint64_t>((dateTime.toMSecsSinceEpoch() + kMsFrom1601To1970) * kFileTimeStepsPerMs);
        time->high = static_cast<uint32_t>(fileTime >> 32);
        time->low = static_cast<uint32_t>(fileTime);
    } else if (time->type == KYV_TIME_LINUX) {
        // This form keeps whole seconds here; milliseconds are dropped.
        time->high = static_cast<uint32_t>(dateTime.toSecsSinceEpoch());
        time->low = 0;
    }
}
