#pragma once

#include <QByteArray>
#include <QString>

#include "QuorCapability.h"

// What a recorder's capability files say about alarms: the limits of the alarm conditions, the limits and
// choice lists of the alarm actions ("Alarm.xml") and the recorder's maximum counts ("System.xml"), read
// through the capability library into records held by value. The alarm rule page owns one for its whole life
// and hands the records to its dialogs; until the first read they are all zero. GUI thread only.
class IfAlarmCapability {
public:
    IfAlarmCapability();
    IfAlarmCapability(const IfAlarmCapability&) = delete;
    IfAlarmCapability& operator=(const IfAlarmCapability&) = delete;

    // Clears both alarm records and the list values, and links the list items to their value tables.
    void initDataStructure();
    // The whole path of the alarm capability file; "0" stands for none.
    void setCapabilityFilePath(const QString& path);
    // Both alarm records from that file (nothing for "0"). A file that cannot be read leaves them zero.
    void readCapability();
    // An empty path leaves the record as it was.
    SystemMaximumCapability* readSystemMaximum(const QString& systemPath);

    AlarmConditionCapability* getCapabilityData() { return condition_; }
    AlarmActionCapability* getActionCapabilityData() { return action_; }

private:
    using ValueTable = CapabilityListEntry[KYVCST_LIST_SLOTS];

    void clearAction();
    void limitListCounts();

    AlarmConditionCapability* condition_;
    AlarmConditionCapability conditionRecord_{};
    AlarmActionCapability* action_;
    AlarmActionCapability actionRecord_{};
    ValueTable emailVideoSizeValues_{};
    ValueTable ftpBeforeAlarmValues_{};
    ValueTable ftpAfterAlarmValues_{};
    // UTF-8, as long as it is: a cut path would name another file.
    QByteArray filePath_;
    SystemMaximumCapability maximumRecord_{};
};
