/*
 * Describes, as constant data, how the action blocks of an alarm rule map onto setting items. A
 * row ties an item's kind and key text to the offset and width of a member, and a table wraps the
 * rows of one block for use through FieldTable. Offsets count from the start of the block itself,
 * so a table must be given a pointer to that block and not to the rule around it. Kind and key
 * text identify an item only together, since one kind often serves several rows.
 */
#include "AlarmActionRecords.h"

#include "AlarmFields.h"
#include "QuorSetting.h"

namespace quorsetting {

namespace {

using namespace alarmfields;
using Spot = AlarmSpotMonitorBlock;
using Enlarge = AlarmEnlargeViewBlock;
using Relay = AlarmRelayBlock;
using CameraRelay = AlarmCameraRelayBlock;
using Server = AlarmMailServerBlock;
using Message = AlarmMailMessageBlock;
using Snapshot = AlarmSnapshotBlock;
using Mail = AlarmMailBlock;
using Ftp = AlarmFtpBlock;
using CameraList = AlarmCameraListBlock;
using Ptz = AlarmPtzPresetBlock;
using K78 = AlarmK78Block;

// The block is taken as a single word, so the row sits at offset 0; kWarningSoundFields and
// kMailOnFields have the same shape.
constexpr SettingField kEmapFields[] = {number(38, "type=24", 0)};

// The monitor items count only with their index.
constexpr SettingField kSpotFields[] = {
    number(38, "type=88", offsetof(Spot, on)),
    number(38, "index=0 type=52", offsetof(Spot, monitor1On), kIndexRequired),
    number(101, "index=0", offsetof(Spot, monitor1Camera), kIndexRequired),
    number(38, "index=1 type=52", offsetof(Spot, monitor2On), kIndexRequired),
    number(101, "index=1", offsetof(Spot, monitor2Camera), kIndexRequired),
    number(38, "type=73", offsetof(Spot, restoreOn)),
    number(54, "type=73", offsetof(Spot, restoreTime)),
};

// Kind 54 with type=73 also stands in kSpotFields and kRelayFields. The same pair may recur across
// tables, as each has its own block, but twice in one table it would point at two members.
constexpr SettingField kEnlargeFields[] = {
    number(38, "type=26", offsetof(Enlarge, on)),
    number(14, "", offsetof(Enlarge, camera)),
    number(54, "type=73", offsetof(Enlarge, retrieveTime)),
};

// relayCount has no number row of its own: the digitList row names it as the count word. on and
// retrieveOn share kind 38 and differ by type; retrieveOn and retrieveTime share type=73 and
// differ by kind.
constexpr SettingField kRelayFields[] = {
    number(38, "type=69", offsetof(Relay, on)),
    digitList(110, "", offsetof(Relay, relays), sizeof Relay::relays, offsetof(Relay, relayCount)),
    number(38, "type=73", offsetof(Relay, retrieveOn)),
    number(54, "type=73", offsetof(Relay, retrieveTime)),
};

// Row r of relays is keyed index=r and lies r row widths past the member's start, so index=2
// starts at offsetof(CameraRelay, relays) + 2 * sizeof CameraRelay::relays[0]. The 36 is written
// out, so it must change together with the array in the block.
constexpr SettingField kCameraRelayFields[] = {
    number(38, "type=69", offsetof(CameraRelay, on)),
    digitRows(110, "", offsetof(CameraRelay, relays), sizeof CameraRelay::relays[0], 36,
              offsetof(CameraRelay, relayCount)),
};

constexpr SettingField kWarningSoundFields[] = {number(38, "type=79", 0)};

constexpr SettingField kMailOnFields[] = {number(38, "type=23", 0)};

// The password goes as it stands: the recorder's protocol carries it so.
constexpr SettingField kServerFields[] = {
    text(55, "", offsetof(Server, smtpServer), sizeof Server::smtpServer),
    number(86, "", offsetof(Server, smtpPort)),
    number(38, "type=7", offsetof(Server, authentication)),
    text(123, "", offsetof(Server, userName), sizeof Server::userName),
    text(75, "", offsetof(Server, password), sizeof Server::password),
};

constexpr SettingField kMessageFields[] = {
    text(46, "", offsetof(Message, from), sizeof Message::from),
    text(119, "", offsetof(Message, to), sizeof Message::to),
    text(16, "", offsetof(Message, cc), sizeof Message::cc),
    text(112, "", offsetof(Message, subject), sizeof Message::subject),
    text(63, "", offsetof(Message, message), sizeof Message::message),
    number(54, "type=56", offsetof(Message, noticeInterval)),
};

// These three kind and key pairs come again at the head of kK78Fields and at the end of
// kTestMailFields, with offsets into those larger blocks, so a change to one pair concerns all
// three tables.
constexpr SettingField kSnapshotFields[] = {
    number(38, "type=78", offsetof(Snapshot, attach)),
    number(14, "", offsetof(Snapshot, camera)),
    number(98, "", offsetof(Snapshot, pictureSize)),
};

// The kind-76 text is the recorder's to keep: sent, never read back.
constexpr SettingField kFtpFields[] = {
    number(38, "type=35", offsetof(Ftp, on)),
    text(55, "", offsetof(Ftp, server), sizeof Ftp::server),
    number(86, "", offsetof(Ftp, port)),
    text(123, "", offsetof(Ftp, userName), sizeof Ftp::userName),
    text(75, "", offsetof(Ftp, password), sizeof Ftp::password),
    text(76, "", offsetof(Ftp, k76), sizeof Ftp::k76, kNotRead),
    number(14, "", offsetof(Ftp, camera)),
    number(38, "type=17", offsetof(Ftp, uploadClip)),
    number(54, "type=12", offsetof(Ftp, clipBefore)),
    number(54, "type=4", offsetof(Ftp, clipAfter)),
};

// Passes true for countStoredByRead, unlike the relay lists, and has no separate row for
// cameraCount.
constexpr SettingField kCameraListFields[] = {
    number(38, "type=67", offsetof(CameraList, on)),
    digitList(17, "", offsetof(CameraList, cameras), sizeof CameraList::cameras,
              offsetof(CameraList, cameraCount), true),
    number(65, "type=34", offsetof(CameraList, k65t34)),
    number(38, "type=80", offsetof(CameraList, k38t80)),
    number(54, "type=80", offsetof(CameraList, k54t80)),
    number(38, "type=25", offsetof(CameraList, k38t25)),
    number(54, "type=25", offsetof(CameraList, k54t25)),
};

// IndexPlace::Last puts the index after the key text for kind 38, so word 4 of presetOn has
// type=63 before index=4. The rows of kinds 4 and 2 have no key text and go by index alone. Word i
// lies 4 * i bytes past the member's start, so word 5 is 20 bytes in.
constexpr SettingField kPtzFields[] = {
    number(38, "type=64", offsetof(Ptz, on)),
    number(70, "type=14", offsetof(Ptz, cameraCount)),
    indexedNumbers(38, "type=63", offsetof(Ptz, presetOn), 36, IndexPlace::Last),
    indexedNumbers(4, "", offsetof(Ptz, presetAtTrigger), 36),
    indexedNumbers(2, "", offsetof(Ptz, presetAtClose), 36),
    digitRows(6, "", offsetof(Ptz, autoPan), sizeof Ptz::autoPan[0], 36, offsetof(Ptz, autoPanCount)),
};

// The kind-76 text has no kNotRead flag here, unlike the one in kFtpFields.
constexpr SettingField kK78Fields[] = {
    number(38, "type=78", offsetof(K78, snapshot.attach)), number(14, "", offsetof(K78, snapshot.camera)),
    number(98, "", offsetof(K78, snapshot.pictureSize)),   number(70, "type=59", offsetof(K78, k70t59)),
    number(54, "type=78", offsetof(K78, k54t78)),          text(76, "", offsetof(K78, k76), sizeof K78::k76),
    number(38, "type=20", offsetof(K78, k38t20)),          number(45, "", offsetof(K78, k45)),
};

// The e-mail block as one test message; the password and the notice interval may fail to queue.
constexpr SettingField kTestMailFields[] = {
    number(38, "type=23", offsetof(Mail, on)),
    text(55, "", offsetof(Mail, server.smtpServer), sizeof Server::smtpServer),
    number(86, "", offsetof(Mail, server.smtpPort)),
    number(38, "type=7", offsetof(Mail, server.authentication)),
    text(123, "", offsetof(Mail, server.userName), sizeof Server::userName),
    text(75, "", offsetof(Mail, server.password), sizeof Server::password, kMayFailToQueue),
    text(46, "", offsetof(Mail, message.from), sizeof Message::from),
    text(119, "", offsetof(Mail, message.to), sizeof Message::to),
    text(16, "", offsetof(Mail, message.cc), sizeof Message::cc),
    text(112, "", offsetof(Mail, message.subject), sizeof Message::subject),
    text(63, "", offsetof(Mail, message.message), sizeof Message::message),
    number(54, "type=56", offsetof(Mail, message.noticeInterval), kMayFailToQueue),
    number(38, "type=78", offsetof(Mail, snapshot.attach)),
    number(14, "", offsetof(Mail, snapshot.camera)),
    number(98, "", offsetof(Mail, snapshot.pictureSize)),
};

} // namespace

// A const object at namespace scope has internal linkage by default; extern, here as in the
// header, lets other sources link to the tables.
extern const FieldTable kAlarmEmapTable{kEmapFields};
extern const FieldTable kAlarmSpotMonitorTable{kSpotFields};
extern const FieldTable kAlarmEnlargeViewTable{kEnlargeFields};
extern const FieldTable kAlarmRelayTable{kRelayFields};
extern const FieldTable kAlarmCameraRelayTable{kCameraRelayFields};
extern const FieldTable kAlarmWarningSoundTable{kWarningSoundFields};
extern const FieldTable kAlarmMailOnTable{kMailOnFields};
extern const FieldTable kAlarmMailServerTable{kServerFields};
extern const FieldTable kAlarmMailMessageTable{kMessageFields};
extern const FieldTable kAlarmSnapshotTable{kSnapshotFields};
extern const FieldTable kAlarmFtpTable{kFtpFields};
extern const FieldTable kAlarmCameraListTable{kCameraListFields};
extern const FieldTable kAlarmPtzPresetTable{kPtzFields};
extern const FieldTable kAlarmK78Table{kK78Fields};
extern const FieldTable kTestMailTable{kTestMailFields};

} // namespace quorsetting
