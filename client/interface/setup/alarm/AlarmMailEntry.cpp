/*
 * Carries e-mail settings between the fixed-size block and an editable entry. fromBlock decodes a
 * block, firstFault judges the entry and writeTo encodes it again. None of them calls another, so
 * a caller that wants only checked values in a block has to call firstFault before writeTo.
 */
#include "interface/setup/alarm/AlarmMailEntry.h"

#include <QCoreApplication>

#include <cstring>

#include "core/FixedTextField.h"

namespace {

// An address needs both an "@" and a "."; nothing more is asked of it.
bool looksLikeMailAddress(const QString& address) {
    return address.contains(QLatin1Char('@')) && address.contains(QLatin1Char('.'));
}

// Gives back the source text. QT_TRANSLATE_NOOP at the calls only marks a sentence for the
// translation tools under the dialog's context; it translates nothing itself.
QString mailFault(const char* sentence) {
    return QString::fromUtf8(sentence);
}

// The numbers are already filled in, so the result is a finished sentence such as "Please enter an
// integer between 1 and 65535 in port number."
QString rangeSentence(int lowest, int highest, const char* field) {
    return QStringLiteral("Please enter an integer between %1 and %2 in %3.")
        .arg(lowest)
        .arg(highest)
        .arg(QLatin1String(field));
}

} // namespace

AlarmMailEntry AlarmMailEntry::fromBlock(const AlarmMailBlock& block) {
    AlarmMailEntry entry;
    entry.smtpServer = FixedTextField::read(block.server.smtpServer);
    entry.smtpPort = block.server.smtpPort;
    // Any nonzero word reads as on, and writeTo stores it as 1: a block holding 2 here comes back
    // with 1.
    entry.authentication = block.server.authentication != 0;
    entry.userName = FixedTextField::read(block.server.userName);
    entry.password = FixedTextField::read(block.server.password);
    entry.from = FixedTextField::read(block.message.from);
    entry.to = FixedTextField::read(block.message.to);
    entry.cc = FixedTextField::read(block.message.cc);
    entry.subject = FixedTextField::read(block.message.subject);
    entry.message = FixedTextField::read(block.message.message);
    entry.noticeInterval = block.message.noticeInterval;
    entry.snapshot = block.snapshot.attach != 0;
    entry.snapshotCamera = block.snapshot.camera;
    entry.snapshotVideoSize = block.snapshot.pictureSize;
    return entry;
}

void AlarmMailEntry::writeTo(AlarmMailBlock& block) const {
    // Has to come before the fields are written. As it wipes `on` too, a caller that needs the
    // action switched on must set `on` after this call.
    std::memset(&block, 0, sizeof(block));
    FixedTextField::write(block.server.smtpServer, smtpServer);
    block.server.smtpPort = smtpPort;
    block.server.authentication = authentication ? 1 : 0;
    FixedTextField::write(block.server.userName, userName);
    FixedTextField::write(block.server.password, password);
    FixedTextField::write(block.message.from, from);
    FixedTextField::write(block.message.to, to);
    FixedTextField::write(block.message.cc, cc);
    FixedTextField::write(block.message.subject, subject);
    FixedTextField::write(block.message.message, message);
    block.message.noticeInterval = noticeInterval;
    block.snapshot.attach = snapshot ? 1 : 0;
    block.snapshot.camera = snapshotCamera;
    block.snapshot.pictureSize = snapshotVideoSize;
}

// The checks run in a fixed order and stop at the first failure: with both the server and the
// subject empty, only the server sentence comes back.
QString AlarmMailEntry::firstFault(const CapabilityNumberItem* intervalRange) const {
    if (smtpServer.isEmpty()) {
        return mailFault(QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog",
                                           "Invalid SMTP Server IP or network is not available!!!"));
    }
    if (authentication && userName.isEmpty()) {
        return mailFault(QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog",
                                           "Please input ID and Password for authentication !!!"));
    }
    // An empty address fails this test as well, which makes From and To mandatory.
    if (!looksLikeMailAddress(from)) {
        return mailFault(
            QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog", "Sender's e-mail address (From) was invalid !!!"));
    }
    if (!looksLikeMailAddress(to)) {
        return mailFault(
            QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog", "Receiver's e-mail address (To) was invalid !!!"));
    }
    // CC may stay empty; once filled in, it has to pass the same test as the other addresses.
    if (!cc.isEmpty() && !looksLikeMailAddress(cc)) {
        return mailFault(QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog", "CC e-mail address was invalid !!!"));
    }
    if (subject.isEmpty()) {
        return mailFault(QT_TRANSLATE_NOOP("UiAlarmActionEmailDialog", "Please input mail's subject !!!"));
    }
    // Both ends belong to the range: for 5 to 60, the values 5 and 60 pass while 4 and 61 fail.
    // Without a range every interval passes.
    if (intervalRange != nullptr &&
        (noticeInterval < intervalRange->min || noticeInterval > intervalRange->max)) {
        return rangeSentence(intervalRange->min, intervalRange->max, "notice interval");
    }
    // The entry's default port of 0 fails here, so a port has to be set explicitly.
    if (smtpPort < kLowestPort || smtpPort > kHighestPort) {
        return rangeSentence(kLowestPort, kHighestPort, "port number");
    }
    return {};
}
