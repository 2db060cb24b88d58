#pragma once

#include <QString>

#include "QuorCapability.h"
#include "QuorSetting.h"

// What the operator entered for an alarm rule's e-mail action, field by field as the e-mail block holds it:
// read from a block, checked before it is used, and written into a block (a rule's or a test mail's). The
// password is part of the block as the recorder's format has it; nothing here logs it.
class AlarmMailEntry {
public:
    // The texts up to their first zero byte; `on` is not part of the entry.
    static AlarmMailEntry fromBlock(const AlarmMailBlock& block);
    // Clears all 5180 bytes, `on` included, then writes every field; texts are cut to their field at a
    // character boundary and keep a zero byte.
    void writeTo(AlarmMailBlock& block) const;
    // The first failing check as the untranslated sentence the operator is shown, empty when all pass. The
    // notice interval is held to the capability item's range when one is given.
    QString firstFault(const CapabilityNumberItem* intervalRange) const;

    QString smtpServer;
    int smtpPort = 0;
    bool authentication = false;
    QString userName;
    QString password;
    QString from;
    QString to;
    QString cc;
    QString subject;
    QString message;
    int noticeInterval = 0;
    bool snapshot = false;
    int snapshotCamera = 0;
    int snapshotVideoSize = 0;

    static constexpr int kLowestPort = 1;
    static constexpr int kHighestPort = 65535;
};
