/*
 * Drives the start-up panel through its public calls and checks what a user would see. One test
 * feeds step numbers to a single panel and reads the label text back, so the order of the cases
 * matters. The other inspects the window settings left by the constructor.
 */
#include "widgets/UiStartPanel.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(UiStartPanel, StepsShowTheMessageWithOneToThreeDotsAndNothingFromStepSixOn) {
    UiStartPanel panel;
    const auto* label = panel.findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    const struct {
        int step;
        const char* shown;
    } cases[] = {
        {0, "System Initialization, please wait"},    {1, "System Initialization, please wait."},
        {3, "System Initialization, please wait..."}, {4, "System Initialization, please wait"},
        {5, "System Initialization, please wait."},   {6, "System Initialization, please wait."},
        {9, "System Initialization, please wait."},
    };
    // One panel serves all cases. Step 5 leaves one dot, and steps 6 and 9 must leave that text
    // alone; continuing the cycle of four would give two dots at step 6.
    for (const auto& c : cases) {
        panel.setStep(c.step);
        EXPECT_EQ(label->text(), QLatin1String(c.shown)) << "step " << c.step;
    }
}

TEST(UiStartPanel, IsAFixedFramelessFormOnTopWithTheStartUpPicture) {
    UiStartPanel panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("UiStartPanel"));
    EXPECT_EQ(panel.minimumSize(), QSize(480, 55));
    EXPECT_EQ(panel.maximumSize(), QSize(480, 55));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(panel.windowModality(), Qt::WindowModal);
    // The mask drops other window flags, so just these three are required.
    EXPECT_EQ(panel.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.styleSheet().endsWith(
        QStringLiteral("QFrame#baseFrame{background-image:url(\"./images/StartUp/information bar_2.png\")}")));
}
