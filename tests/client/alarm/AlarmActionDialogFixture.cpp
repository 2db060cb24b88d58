/*
 * Prepares the data behind the action dialogs and presses their buttons for the tests. SetUp
 * clears the relay settings and reads the capability file, so reportRelays has to come after it. A
 * press may raise a message box, which the answerer records and onlyCaution checks afterwards.
 */
#include "AlarmActionDialogFixture.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "SetupDialogKeys.h"
#include "widgets/DialogButtonIds.h"

namespace alarmactiontest {

void AlarmActionDialogFixture::SetUp() {
    AlarmConditionDialogFixture::SetUp();
    std::memset(relays.get(), 0, sizeof(AlarmIoSettings));
    capability.setCapabilityFilePath(QStringLiteral(ALARM_CAPABILITY_DATA "/ActionDialogs.xml"));
    capability.readCapability();
}

void AlarmActionDialogFixture::reportRelays(int count) {
    relays->points.count = count;
    // The count is stored as given, but names stop at the array's end, so a larger count cannot
    // write past it.
    const int named =
        std::min(count, static_cast<int>(sizeof relays->points.names / sizeof relays->points.names[0]));
    for (int relay = 0; relay < named; ++relay) {
        std::snprintf(relays->points.names[relay], sizeof relays->points.names[relay], "R%d", relay + 1);
    }
}

void AlarmActionDialogFixture::clickCheck(QWidget* check) {
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
}

void AlarmActionDialogFixture::pressOk(const QDialog& dialog) {
    setuptest::clickDialogButton(&dialog, kOkId);
}

void AlarmActionDialogFixture::pressCancel(const QDialog& dialog) {
    setuptest::clickDialogButton(&dialog, kCancelId);
}

QString AlarmActionDialogFixture::onlyCaution() const {
    // EXPECT is used because ASSERT cannot return from a function with a result.
    const QList<ModalBoxAnswerer::Box> boxes = answerer.boxes();
    EXPECT_LE(boxes.size(), 1);
    if (boxes.isEmpty()) {
        return {};
    }
    EXPECT_EQ(boxes[0].title, "Caution");
    EXPECT_EQ(boxes[0].buttons, QStringList{"Ok"});
    return boxes[0].text;
}

} // namespace alarmactiontest
