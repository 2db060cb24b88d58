// The settings panel's form as built: its size, the pad's places, images and indexes, and the empty lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "PtzPresetPadTable.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"

namespace ptztest {
namespace {

// Checks the form straight after construction, without a logic object and without showing it, so
// everything found here comes from the form itself and not from a reload.
TEST(PtzPresetForm, ThePadSitsInItsFixedFrameWithItsImagesAndIndexes) {
    const UiPtzPresetSettingPanel panel(nullptr);
    EXPECT_EQ(panel.size(), QSize(523, 423));
    const auto* frame = panel.findChild<QFrame*>(QStringLiteral("controlFrame"));
    ASSERT_NE(frame, nullptr);
    // Equal minimum and maximum sizes keep a layout from resizing the frame, so the fixed button
    // places in the table stay valid.
    EXPECT_EQ(frame->minimumSize(), QSize(197, 109));
    EXPECT_EQ(frame->maximumSize(), QSize(197, 109));
    for (const PadButtonPlace& row : kPadButtonPlaces) {
        SCOPED_TRACE(row.name);
        const auto* button = frame->findChild<QPushButton*>(QString::fromLatin1(row.name));
        ASSERT_NE(button, nullptr);
        // geometry() is relative to the direct parent, so the table's places hold only if that
        // parent is the frame.
        EXPECT_EQ(button->parentWidget(), frame);
        EXPECT_EQ(button->geometry(), row.place);
        EXPECT_EQ(button->property("index").toInt(), row.index);
        EXPECT_TRUE(button->text().isEmpty());
        const QString sheet = button->styleSheet();
        // Each button needs a picture for all four states; for "ul" the first is "ul-up.png".
        for (const char* state : {"-up.png", "-on.png", "-dw.png", "-un.png"}) {
            EXPECT_TRUE(sheet.contains(QStringLiteral("./images/CameraSetup/PTZSetup/%1%2").arg(row.image, state)))
                << state;
        }
    }
    const auto* speed = frame->findChild<QComboBox*>(QStringLiteral("ptzSpeedCombo"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->geometry(), QRect(128, 75, 60, 21));
    EXPECT_EQ(speed->focusPolicy(), Qt::NoFocus);
    // The lists get their entries from a reload, so a new panel must show none.
    for (const QComboBox* list : panel.findChildren<QComboBox*>()) {
        EXPECT_EQ(list->count(), 0) << list->objectName().toStdString();
    }
}

} // namespace
} // namespace ptztest
