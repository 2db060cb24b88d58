// The alarm rule record as the alarm pages and dialogs reach it by name, read back by Python's struct module
// from a dump of a record with a marker in every part: the record's size and each part's place.
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>

#include "QuorSetting.h"
#include "RecordLayout.h"
#include "core/FixedTextField.h"

namespace {

// Marker k is the word 1000 + k; the expected places are in the same order.
std::unique_ptr<AlarmRuleRecord> markedRule() {
    // make_unique value-initialises the record, and the rest must stay zero: the places are found
    // by searching for the first match, so stray bytes could be mistaken for a marker.
    auto rule = std::make_unique<AlarmRuleRecord>();
    int32_t* const parts[] = {
        &rule->alarmId,
        &rule->header.generalWord,
        &rule->header.triggerMode,
        &rule->schedule.days[0][0],
        &rule->reset.sensorCount,
        &rule->conditions.cameras.cameraCount,
        &rule->conditions.cameras.analytics[0],
        &rule->conditions.sensors.sensorCount,
        &rule->conditions.sensors.duration,
        &rule->conditions.other.system.abnormalReboot,
        &rule->conditions.other.posKeywords.cameraCount,
        &rule->conditions.other.twoWords.k74[0],
        &rule->actions.emap,
        &rule->actions.spotMonitor.on,
        &rule->actions.enlargeView.on,
        &rule->actions.relay.on,
        &rule->actions.relay.relayCount,
        &rule->actions.cameraRelay.on,
        &rule->actions.cameraRelay.relayCount,
        &rule->actions.warningSound,
        &rule->actions.mail.on,
        &rule->actions.ftp.on,
        &rule->actions.cameraList.on,
        &rule->actions.ptzPreset.on,
        &rule->actions.ptzPreset.autoPanCount,
        &rule->actions.k78.snapshot.attach,
    };
    // The position in the array decides the marker: generalWord is second, gets 1001 and is
    // expected at byte 68. A part added here needs its place in the expected list and a larger
    // range in the Python expression.
    int32_t marker = 1000;
    for (int32_t* part : parts) {
        *part = marker++;
    }
    FixedTextField::write(rule->header.name, QStringLiteral("@name"));
    FixedTextField::write(rule->header.description, QStringLiteral("@description"));
    return rule;
}

TEST(AlarmRuleRecordLayout, EveryPartLiesWhereThePagesAndTheSettingsLibraryPutIt) {
    const std::unique_ptr<AlarmRuleRecord> rule = markedRule();

    // find() gives the first byte offset of each pattern, or -1 when it is absent. The output
    // starts with the size 45720, then the name at 4 and the description at 36, then the 26
    // markers. Neighbouring places also bound a block: mail.on at 29808 and ftp.on at 34988 lie
    // 5180 bytes apart.
    const std::string places = testsupport::decodeRecord(
        rule.get(), sizeof(AlarmRuleRecord),
        "len(d), d.find(b'@name'), d.find(b'@description'), "
        "[d.find(struct.pack('<i', 1000 + k)) for k in range(26)]");

    EXPECT_EQ(places, "45720 4 36 [0, 68, 72, 76, 3828, 13828, 14272, 14440, 24428, 24436, 24480, 24992, 25000, "
                      "25004, 25032, 25044, 25184, 25188, 29800, 29804, 29808, 34988, 35460, 35632, 45432, 45436]");
}

TEST(AlarmRuleRecordLayout, ALongNameIsCutAtACharacterAndLeavesTheDescription) {
    const std::unique_ptr<AlarmRuleRecord> rule = markedRule();
    // The euro sign takes three bytes in UTF-8, so fifteen need 45 while the name has 32, from
    // byte 4 up to 36. Ten signs fill 30 bytes; an eleventh would need 33, so the last two bytes
    // stay zero and the description at 36 is untouched.
    const QString fifteenEuros(15, QChar(0x20ac));

    FixedTextField::write(rule->header.name, fifteenEuros);

    EXPECT_EQ(testsupport::decodeRecord(rule.get(), sizeof(AlarmRuleRecord),
                                        "d[4:34] == '\\u20ac'.encode() * 10, d[34:36], d[36:48], "
                                        "struct.unpack_from('<i', d, 68)[0]"),
              "True b'\\x00\\x00' b'@description' 1001");
    EXPECT_EQ(FixedTextField::read(rule->header.name), fifteenEuros.left(10));
}

} // namespace
