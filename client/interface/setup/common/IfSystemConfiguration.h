#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The general settings of a recorder (language and video, time server, daylight time with its bias, auto
// login, display options, backup schedule), its clock, factory reset and reboot.
class IfSystemConfiguration : public IfRequestBase {
public:
    IfSystemConfiguration();

    // Reads the record, splits the daylight-time bias into hours and minutes and asks for the recorder's
    // time as a file time.
    void getConfiguration(const QUuid& recorder = QUuid());
    // Sets the recorder's clock from the time record when asked, then sends language, video and time server.
    // Every request goes out; the first result other than 1, else 1.
    int setDateTimeSetting(bool setClock, const QUuid& recorder = QUuid());
    // Sends daylight time (with the bias joined back into one count), auto login and the display options.
    // Every request goes out; the first result other than 1, else 1.
    int setGeneralSetting(const QUuid& recorder = QUuid());
    // Synchronises the recorder with its time server and reads its time again; the other arguments are not
    // read.
    void synchronizeTimeNow(int unused1, int unused2, const QString& unused3,
                            const QUuid& recorder = QUuid());
    void setBackupSchedule(const QUuid& recorder = QUuid());
    void resetToDefault(const QUuid& recorder = QUuid());
    void rebootDevice(const QUuid& recorder = QUuid());

    SystemConfigurationRecord* getConfigurationRecord() { return configurationRecord; }
    KyvTime* getTimeRecord() { return timeRecord; }
    // Whether the last read of the recorder's time came back; the time record holds nothing read otherwise.
    bool isTimeRead() const { return timeRead; }
    // Once: clears both records.
    void initDataStructure();

private:
    SystemConfigurationRecord configuration{};
    KyvTime time{};
    SystemConfigurationRecord* configurationRecord = nullptr;
    KyvTime* timeRecord = nullptr;
    int32_t resetInput = 0;
    bool prepared = false;
    bool timeRead = false;
};

// The recorder time as "yyyy/MM/dd hh:mm:ss" in UTC; empty for a form other than 0 (seconds since 1970) and 1
// (file time).
QString deviceTimeToString(const KyvTime* time);
// The recorder time into `dateTime` at UTC offset 0; another form leaves its date and time.
void deviceTimeToDateTime(const KyvTime* time, QDateTime& dateTime);
// `dateTime` (taken at UTC offset 0, which it is set to) into the time record in the record's own form.
void dateTimeToDeviceTime(KyvTime* time, QDateTime& dateTime);
