#pragma once

// The condition dialogs of an alarm rule as the rule page holds them: pointed at the blocks of a rule record
// that has guard bytes after it, over a running connection manager and a registered main window; message
// boxes are noted and answered.

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "QuorSetting.h"
#include "SetupDialogFixture.h"

namespace alarmconditiontest {

constexpr std::size_t kRuleSize = 45720;
constexpr std::size_t kCameraBlockAt = 13828;
constexpr std::size_t kPosBlockAt = 24480;
constexpr std::size_t kGuardSize = 64;
constexpr unsigned char kGuardByte = 0xA5;

// A rule record with guard bytes right after it.
struct GuardedRule {
    AlarmRuleRecord rule;
    unsigned char guard[kGuardSize];
};
static_assert(sizeof(AlarmRuleRecord) == kRuleSize);

class AlarmConditionDialogFixture : public setuptest::SetupDialogFixture {
protected:
    // The record cleared, the guard filled.
    void SetUp() override;

    // Every byte of the record a different mark, so that a stray write shows.
    void markEveryByte();
    // The record and its guard as they stand.
    std::vector<unsigned char> bytes() const;
    void putWord(std::size_t offset, int32_t value);
    int32_t wordAt(std::size_t offset) const;
    void putText(std::size_t offset, const char* text);

    // The text of the dialog's title bar.
    static QString titleOf(const QDialog& dialog);
    // The base dialog's soft-keyboard button.
    static QWidget* keyboardButtonOf(const QDialog& dialog);
    // Shows the dialog, which places itself, and handles the pending events.
    static void show(QDialog& dialog);

    std::unique_ptr<GuardedRule> record = std::make_unique<GuardedRule>();
    ModalBoxAnswerer answerer;
};

} // namespace alarmconditiontest
