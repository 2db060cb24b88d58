/*
 * Opens real modal message boxes and answers them from a timer, since showMessageBox does not
 * return until its box has ended. Each parameter case describes one box type; the tests click its
 * buttons or press Escape through runBox and compare the returned number. A last test looks at a
 * translated caption.
 */
#include "widgets/ShowMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the box of the type and, once it is the active modal widget, hands it to act, which must end it.
int runBox(int type, const std::function<void(QMessageBox&)>& act) {
    QTimer finder;
    finder.setInterval(10);
    // The call below blocks in the box's own event loop, so the timer must already be running; it
    // polls every 10 ms until the box is the active modal widget.
    QObject::connect(&finder, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before act, because simulated input can process events and a further tick
            // would run act a second time.
            finder.stop();
            act(*box);
        }
    });
    finder.start();
    return showMessageBox(QStringLiteral("Title"), QStringLiteral("Text"), type, nullptr);
}

// One expected button; result is the number showMessageBox returns for a click on it.
struct BoxButton {
    QMessageBox::StandardButton button;
    QString caption;
    int result;
};

// What one type must show, and the number it must return when Escape closes it.
struct BoxCase {
    int type;
    std::vector<BoxButton> buttons;
    QMessageBox::Icon icon;
    int onEscape;
};

class MessageBoxTypes : public ::testing::TestWithParam<BoxCase> {};

} // namespace

TEST_P(MessageBoxTypes, ShowsTheButtonsAndIconOfTheTypeAndReturnsTheClickedButton) {
    const BoxCase& c = GetParam();
    // A click ends the box, so every button needs a run of its own.
    for (const BoxButton& clicked : c.buttons) {
        QMessageBox::StandardButtons shown;
        const int result = runBox(c.type, [&](QMessageBox& box) {
            // Copied while the box is open, since it no longer exists once runBox has returned.
            shown = box.standardButtons();
            for (const BoxButton& shownButton : c.buttons) {
                ASSERT_NE(box.button(shownButton.button), nullptr);
                EXPECT_EQ(box.button(shownButton.button)->text(), shownButton.caption);
            }
            EXPECT_EQ(box.buttons().size(), static_cast<qsizetype>(c.buttons.size()));
            EXPECT_EQ(box.icon(), c.icon);
            // With CustomizeWindowHint only the named hints apply, so the title bar asks for no
            // close button.
            EXPECT_EQ(box.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
            QTest::mouseClick(box.button(clicked.button), Qt::LeftButton);
        });
        EXPECT_EQ(result, clicked.result) << clicked.caption.toStdString();
        QMessageBox::StandardButtons expected;
        for (const BoxButton& button : c.buttons) {
            expected |= button.button;
        }
        EXPECT_EQ(shown, expected);
    }
}

// Type 1 has both No and Cancel, and Escape must give Cancel, 4194304, not No, 65536. Types with
// OK alone give 1024.
TEST_P(MessageBoxTypes, EscapeReturnsTheCancelButtonElseTheOnlyButton) {
    const int result = runBox(GetParam().type, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(result, GetParam().onEscape);
}

// The results are the values of QMessageBox::StandardButton. Type 7 lies outside the run 0 to 3
// and must look like type 2.
INSTANTIATE_TEST_SUITE_P(
    ShowMessageBox, MessageBoxTypes,
    ::testing::Values(
        BoxCase{0, {{QMessageBox::Yes, "Yes", 16384}, {QMessageBox::Cancel, "Cancel", 4194304}},
                QMessageBox::Question, 4194304},
        BoxCase{1,
                {{QMessageBox::Yes, "Yes", 16384}, {QMessageBox::No, "No", 65536},
                 {QMessageBox::Cancel, "Cancel", 4194304}},
                QMessageBox::Question, 4194304},
        BoxCase{2, {{QMessageBox::Ok, "OK", 1024}}, QMessageBox::Information, 1024},
        BoxCase{3, {{QMessageBox::Ok, "OK", 1024}}, QMessageBox::Warning, 1024},
        BoxCase{7, {{QMessageBox::Ok, "OK", 1024}}, QMessageBox::Information, 1024}));

TEST(ShowMessageBox, CaptionsComeFromTheGeneralTranslationContext) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(CANCEL_TRANSLATION_FILE)));
    // Installed before the box is made, so that its captions are looked up in this translation.
    QCoreApplication::installTranslator(&translator);
    QString cancel;
    runBox(0, [&](QMessageBox& box) {
        cancel = box.button(QMessageBox::Cancel)->text();
        box.button(QMessageBox::Cancel)->click();
    });
    // Removed before the check, so that later tests see the English captions again.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
}
