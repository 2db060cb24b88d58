// The PTZ preset action dialog's Cancel on a stored rule: what it asks the recorder through the real command
// gate and connection manager, as the settings library's stand-in sees it, and what it leaves of the rule.
#include <QComboBox>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "setup/alarm/UiAlarmActionPtzPresetDialog.h"

namespace setuptest {
namespace {

constexpr int kPtzAlarmListId = 3000001;
constexpr int kPtzActionId = 3120009;
constexpr size_t kPtzGuardBytes = 64;
constexpr char kPtzGuardByte = 0x5a;

class AlarmPtzPresetReload : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        setCurrentSetupDevice(a.dvrId);
        std::fill(storage.begin(), storage.end(), kPtzGuardByte);
        rule = reinterpret_cast<AlarmRuleRecord*>(storage.data());
        std::memset(static_cast<void*>(rule), 0, sizeof(AlarmRuleRecord));
        // The bytes after the PTZ block get 0x33, the ones before it stay zero apart from alarmId,
        // and the 64 guard bytes past the record keep 0x5a.
        std::memset(reinterpret_cast<char*>(rule) + kBlockEnd, 0x33, sizeof(AlarmRuleRecord) - kBlockEnd);
        rule->alarmId = 7;
        rule->actions.ptzPreset.presetOn[0] = 1;
        // Presets are stored from zero and shown from one, so this 2 appears in the combo box as
        // "03".
        rule->actions.ptzPreset.presetAtTrigger[0] = 2;
        for (CameraSettingRecord& record : records) {
            record.cameraNumber = -1;
        }
        cameras.records = records.data();
    }

    void TearDown() override {
        // The dialog holds a plain pointer to the request object, so it goes first, and both go
        // before the base class takes down the connection manager.
        dialog.reset();
        alarms.reset();
        SetupRequestFixture::TearDown();
    }

    // The request classes and dialogs take the connection manager that SetUp started.
    void openPtz() {
        alarms = std::make_unique<IfAlarmSetting>();
        dialog = std::make_unique<UiAlarmActionPtzPresetDialog>();
        dialog->setSettingTarget(&rule->actions.ptzPreset, alarms.get(), &cameras);
        dialog->initSetting(0, rule->alarmId);
        // Counted after initSetting(), so calls made while opening are left out of
        // askedSinceOpen().
        callsAtOpen = newCalls().size();
    }
    // The alarm requests go to the recorder's alarm service, not to its settings service.
    void answerAlarms(int id, int result, std::function<void(void*, void*)> fill) {
        SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
        script.fill = std::move(fill);
        // Matched by id on whichever handle the call arrives, because the alarm service's handle
        // is not the settings service's.
        settings.scriptAnyHandle(SettingExport::Get, id, script);
    }
    void answerList(int result) { answerAlarms(kPtzAlarmListId, result, [](void*, void*) {}); }
    // The ids asked for since the dialog was opened.
    std::vector<int> askedSinceOpen() const {
        std::vector<int> ids;
        const std::vector<SettingCall> calls = newCalls();
        for (size_t call = callsAtOpen; call < calls.size(); ++call) {
            EXPECT_EQ(calls[call].function, SettingExport::Get);
            ids.push_back(calls[call].id);
        }
        return ids;
    }
    std::vector<char> bytes() const { return storage; }

    // Offset of the first byte behind the PTZ block; bytes from here on must survive a reload.
    static constexpr size_t kBlockEnd = offsetof(AlarmRuleRecord, actions.ptzPreset) + sizeof(AlarmPtzPresetBlock);
    std::vector<char> storage = std::vector<char>(sizeof(AlarmRuleRecord) + kPtzGuardBytes);
    AlarmRuleRecord* rule = nullptr;
    std::vector<CameraSettingRecord> records = std::vector<CameraSettingRecord>(36);
    CameraSettingList cameras{0, 40, nullptr};
    size_t callsAtOpen = 0;
    std::unique_ptr<IfAlarmSetting> alarms;
    std::unique_ptr<UiAlarmActionPtzPresetDialog> dialog;
};

TEST_F(AlarmPtzPresetReload, CancelReadsTheStoredRulesBlockByItsId) {
    answerList(1);
    int32_t askedId = 0;
    void* filled = nullptr;
    // Fills the whole block with 0x11 before setting two fields, so the write reaches the block's
    // last byte and an overrun would be caught by the comparison with the earlier snapshot.
    answerAlarms(kPtzActionId, 1, [&](void* first, void* second) {
        askedId = *static_cast<const int32_t*>(first);
        filled = second;
        auto* block = static_cast<AlarmPtzPresetBlock*>(second);
        std::memset(static_cast<void*>(block), 0x11, sizeof(AlarmPtzPresetBlock));
        block->presetOn[0] = 1;
        block->presetAtTrigger[0] = 6;
    });
    openPtz();
    const std::vector<char> before = bytes();
    ASSERT_EQ(dialog->findChild<QComboBox*>("cameraSelectCombo")->count(), 36);

    // An unsaved choice that matches neither the stored 2 nor the 6 the reload brings, so the
    // final text shows which value won.
    dialog->findChild<QComboBox*>("presetTriggerCombo")->setCurrentIndex(9);
    dialog->reject();

    EXPECT_EQ(askedSinceOpen(), (std::vector<int>{kPtzAlarmListId, kPtzActionId}));
    EXPECT_EQ(askedId, 7);
    // The reload writes straight into the rule's block, not into a copy.
    EXPECT_EQ(filled, static_cast<void*>(&rule->actions.ptzPreset));
    EXPECT_EQ(dialog->findChild<QComboBox*>("presetTriggerCombo")->currentText(), "07");
    EXPECT_FALSE(dialog->isModified());
    const std::vector<char> after = bytes();
    EXPECT_TRUE(std::equal(after.begin() + kBlockEnd, after.end(), before.begin() + kBlockEnd));
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + offsetof(AlarmRuleRecord, actions.ptzPreset),
                           before.begin()));
}

TEST_F(AlarmPtzPresetReload, AFailedListReadLeavesTheBlockAndAsksNothingMore) {
    answerList(0);
    openPtz();
    const std::vector<char> before = bytes();

    dialog->findChild<QComboBox*>("presetTriggerCombo")->setCurrentIndex(9);
    dialog->reject();

    EXPECT_EQ(askedSinceOpen(), std::vector<int>{kPtzAlarmListId});
    // The whole buffer is compared, block included, so the abandoned choice must not have reached
    // the rule either; the combo box goes back to "03" from the untouched 2.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(dialog->findChild<QComboBox*>("presetTriggerCombo")->currentText(), "03");
}

} // namespace
} // namespace setuptest
