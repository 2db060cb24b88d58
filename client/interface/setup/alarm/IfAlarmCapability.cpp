/*
 * Fills records from capability files and keeps the list items linked to value tables owned by the
 * same object. The path has to be set before readCapability, which empties each alarm record just
 * before its read and limits the list counts afterwards. Pointers handed out stay the same across
 * reads while the contents behind them change.
 */
#include "interface/setup/alarm/IfAlarmCapability.h"

#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {

// The setup tree's answer when the recorder has no capability file.
constexpr char kNoFile[] = "0";

// A negative count becomes 0, and one above KYVCST_LIST_SLOTS becomes that number, which is the
// length of each value table.
void limitCount(CapabilityListItem& item) {
    item.listValue.count = std::clamp(item.listValue.count, 0, static_cast<int32_t>(KYVCST_LIST_SLOTS));
}

} // namespace

IfAlarmCapability::IfAlarmCapability() : condition_(&conditionRecord_), action_(&actionRecord_) {
    qDebug("IfAlarmCapability initDataStructure");
    initDataStructure();
}

void IfAlarmCapability::initDataStructure() {
    conditionRecord_ = {};
    clearAction();
}

void IfAlarmCapability::setCapabilityFilePath(const QString& path) {
    filePath_ = path.toUtf8();
}

void IfAlarmCapability::readCapability() {
    // Without a file the records keep their earlier contents; initDataStructure is the call that
    // empties them.
    if (filePath_ == kNoFile) {
        return;
    }
    conditionRecord_ = {};
    kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_CONDITION, &conditionRecord_, filePath_.constData());
    clearAction();
    kyvReadCapabilityFromFile(KYVCST_SESSION_ALARM_ACTION, &actionRecord_, filePath_.constData());
    limitListCounts();
}

SystemMaximumCapability* IfAlarmCapability::readSystemMaximum(const QString& systemPath) {
    if (!systemPath.isEmpty()) {
        maximumRecord_ = {};
        kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, &maximumRecord_,
                                  systemPath.toUtf8().constData());
    }
    // Points to a member, so the result is never null, and the next read with a path overwrites
    // what it shows.
    return &maximumRecord_;
}

void IfAlarmCapability::clearAction() {
    actionRecord_ = {};
    std::memset(emailVideoSizeValues_, 0, sizeof(emailVideoSizeValues_));
    std::memset(ftpBeforeAlarmValues_, 0, sizeof(ftpBeforeAlarmValues_));
    std::memset(ftpAfterAlarmValues_, 0, sizeof(ftpAfterAlarmValues_));
    // Emptying the record above also dropped these links, so they have to be set again before the
    // record is filled or walked.
    actionRecord_.EmailVideoSize.listValue.entries = emailVideoSizeValues_;
    actionRecord_.FtpVideoClipBeforeAlarm.listValue.entries = ftpBeforeAlarmValues_;
    actionRecord_.FtpVideoClipAfterAlarm.listValue.entries = ftpAfterAlarmValues_;
}

// Every dialog walks a list up to its count: held within the value tables.
void IfAlarmCapability::limitListCounts() {
    limitCount(actionRecord_.EmailVideoSize);
    limitCount(actionRecord_.FtpVideoClipBeforeAlarm);
    limitCount(actionRecord_.FtpVideoClipAfterAlarm);
}
