/*
 * Drives the dialog through real key and mouse events over a mail block that starts as zeros.
 * SetUp fills the capability and creates the dialog; open() then binds block, capability and
 * cameras and loads the rule, so a test seeds or alters them between the two.
 */
#include "AlarmEmailDialogFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>

#include "SetupDialogKeys.h"
#include "ValidAlarmMail.h"
#include "widgets/DialogButtonIds.h"

namespace alarmemailtest {

// Takes the raw bytes, those behind a text's terminator included, so that a comparison notices a
// change anywhere in the block.
std::vector<char> bytesOf(const AlarmMailBlock& block) {
    const auto* bytes = reinterpret_cast<const char*>(&block);
    return std::vector<char>(bytes, bytes + sizeof(block));
}

void AlarmEmailDialogFixture::SetUp() {
    SetupDialogFixture::SetUp();
    std::memset(block.get(), 0, sizeof(AlarmMailBlock));
    capability.EmailNoticeInterval = {"SliderBar", 1, 60, 1, 10};
    std::strcpy(videoSizes[0], "CIF");
    std::strcpy(videoSizes[1], "D1");
    std::strcpy(videoSizes[2], "4CIF");
    capability.EmailVideoSize.status = 1;
    capability.EmailVideoSize.listValue = {3, KYVCST_LIST_ENTRY_SIZE, videoSizes};
    dialog = std::make_unique<UiAlarmActionEmailDialog>();
}

void AlarmEmailDialogFixture::TearDown() {
    // The dialog goes first, while the base fixture's surroundings still stand.
    dialog.reset();
    SetupDialogFixture::TearDown();
}

void AlarmEmailDialogFixture::seedValidMail() {
    fillValidAlarmMail(*block);
}

void AlarmEmailDialogFixture::open(int alarmIndex) {
    dialog->setSettingTarget(block.get(), &capability, &cameras);
    dialog->initSetting(alarmIndex);
    dialog->show();
    QApplication::processEvents();
}

void AlarmEmailDialogFixture::retype(const char* name, const QString& text) {
    auto* field = child<QWidget>(name);
    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_NE(field, nullptr) << name;
    setuptest::retypeByKeys(field, text);
}

void AlarmEmailDialogFixture::click(const char* name) {
    auto* button = child<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    // A check box takes clicks on its mark and text only, at its left.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

void AlarmEmailDialogFixture::pressOk() {
    setuptest::clickDialogButton(dialog.get(), kOkId);
}

void AlarmEmailDialogFixture::pressCancel() {
    setuptest::clickDialogButton(dialog.get(), kCancelId);
}

} // namespace alarmemailtest
