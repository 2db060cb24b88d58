/*
 * Exercises the common base of the setup dialogs and the wrapper that turns a page into a dialog.
 * A small derived dialog opens up the protected buttons and title bar and counts calls of apply(),
 * so the tests can click real widgets and read what came of it. Where exec() blocks, the click or
 * signal is queued beforehand and runs inside the dialog's own event loop.
 */
#include "SetupDialogFixture.h"

#include "setup/UiBaseDialog.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/UiSetupBaseDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

using setuptest::SetupDialogFixture;

namespace {

// A setup dialog as the derived ones are: it shows Apply, counts apply() and offers a line edit.
class ApplyingDialog : public UiSetupBaseDialog {
    Q_OBJECT
public:
    // The edit and its layout belong to contentWidget, the area the base class provides, so the
    // base's own title bar and buttons stay out of this layout.
    explicit ApplyingDialog(QWidget* parent) : UiSetupBaseDialog(parent, "Applying") {
        edit = new QLineEdit(contentWidget);
        auto* layout = new QVBoxLayout(contentWidget);
        layout->addWidget(edit);
    }
    QButtonGroup* group() const {
        return buttonGroup;
    }
    QPushButton* keyboardButton() const {
        return softKeyboardButton;
    }
    UiDialogTitleBar* bar() const {
        return titleBar;
    }
    void apply() override {
        ++applyCalls;
    }

    QLineEdit* edit;
    int applyCalls = 0;
};

// A page of the wrapper dialog that can ask to be closed.
class ClosingPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
signals:
    void widgetClose();
};

using SetupBaseDialogTest = SetupDialogFixture;

// Clicks a button of the dialog as soon as its event loop runs.
void clickWhenRunning(QAbstractButton* button) {
    // exec() does not return until the dialog closes, so the click has to be queued before it. The
    // button is the timer's context object: if it is destroyed first, the click is dropped.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

} // namespace

TEST_F(SetupBaseDialogTest, SitsOnTheMainWindowFramelessAndApplicationModalWithOkAndCancelShown) {
    // Passed as the parent only to show that the dialog ignores it and takes the main window
    // instead.
    QWidget otherParent;
    ApplyingDialog dialog(&otherParent);
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    // Qt::Window (0x1) with Qt::FramelessWindowHint (0x800).
    EXPECT_EQ(static_cast<int>(dialog.windowFlags()), 0x801);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog.objectName(), "setupBaseDialog");
    EXPECT_EQ(dialog.windowTitle(), "Applying");

    // isVisible() is true for a child only while its window is shown too, so the buttons are
    // checked after this.
    dialog.show();
    const char* const texts[] = {"OK", "Cancel", "Apply"};
    for (int id = 0; id < 3; ++id) {
        ASSERT_NE(dialog.group()->button(id), nullptr);
        EXPECT_EQ(dialog.group()->button(id)->text(), texts[id]);
    }
    EXPECT_TRUE(dialog.group()->button(0)->isVisible());
    EXPECT_TRUE(dialog.group()->button(1)->isVisible());
    EXPECT_FALSE(dialog.group()->button(2)->isVisible());
    EXPECT_TRUE(dialog.keyboardButton()->isVisible());
    EXPECT_EQ(dialog.keyboardButton()->focusPolicy(), Qt::NoFocus);
}

TEST_F(SetupBaseDialogTest, OkAcceptsCancelRejectsAndAShownApplyCallsTheDerivedApply) {
    const struct {
        int id;
        int result;
    } cases[] = {{0, QDialog::Accepted}, {1, QDialog::Rejected}};
    for (const auto& c : cases) {
        ApplyingDialog dialog(nullptr);
        clickWhenRunning(dialog.group()->button(c.id));
        EXPECT_EQ(dialog.exec(), c.result) << c.id;
    }

    ApplyingDialog dialog(nullptr);
    // Apply is hidden by default; a derived dialog that wants it has to show it.
    dialog.group()->button(2)->show();
    dialog.show();
    QTest::mouseClick(dialog.group()->button(2), Qt::LeftButton);
    EXPECT_EQ(dialog.applyCalls, 1);
    // Unlike OK and Cancel, Apply must leave the dialog open.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(SetupBaseDialogTest, TheKeyboardButtonCallsTheMainWindowAndLeavesTheFocusOnTheEdit) {
    mainWindow.show();
    ApplyingDialog dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    // focusWidget() reports a widget only in an active window, so the focus checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.edit);

    QTest::mouseClick(dialog.keyboardButton(), Qt::LeftButton);
    EXPECT_EQ(mainWindow.keyboardCalls, 1);
    EXPECT_EQ(QApplication::focusWidget(), dialog.edit);
}

TEST_F(SetupBaseDialogTest, ALanguageChangeTranslatesOkAndCancel) {
    ApplyingDialog dialog(nullptr);
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(BUTTONS_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&translator);
    // Qt posts the language change to top-level windows, so the texts change only once events are
    // processed.
    QCoreApplication::processEvents();
    // Both texts are read while the translator is installed and compared after its removal, which
    // must also bring "OK" back.
    const QString ok = dialog.group()->button(0)->text();
    const QString cancel = dialog.group()->button(1)->text();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(ok, "Gut");
    EXPECT_EQ(cancel, "Abbrechen");
    EXPECT_EQ(dialog.group()->button(0)->text(), "OK");
}

TEST_F(SetupBaseDialogTest, DraggingTheTitleBarMovesTheDialogUnlessMaximised) {
    ApplyingDialog dialog(nullptr);
    dialog.setGeometry(200, 150, 300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    UiDialogTitleBar* bar = dialog.bar();
    // The pointer goes from (5, 5) to (35, 25) in the bar, so a dialog that follows it moves by
    // (30, 20).
    const auto drag = [bar] {
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(bar, QPoint(35, 25));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(35, 25));
    };

    QPoint before = dialog.pos();
    drag();
    EXPECT_EQ(dialog.pos(), before + QPoint(30, 20));

    // The same call toggles: this one maximises, the next one restores and makes dragging work
    // again.
    bar->showMaxRestore();
    before = dialog.pos();
    drag();
    EXPECT_EQ(dialog.pos(), before);

    bar->showMaxRestore();
    before = dialog.pos();
    drag();
    EXPECT_EQ(dialog.pos(), before + QPoint(30, 20));
}

TEST_F(SetupBaseDialogTest, TheWrapperIsAFramelessDialogThatThePageCloses) {
    QWidget owner;
    // The page starts under the owner so that the wrapper can take over that parent, and then
    // becomes the wrapper's child. It is made with new because its parent deletes it.
    auto* page = new ClosingPage(&owner);
    UiBaseDialog dialog(page);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    // Qt::Dialog (0x3) with Qt::FramelessWindowHint (0x800), where the setup dialogs above carry
    // only Qt::Window.
    EXPECT_EQ(static_cast<int>(dialog.windowFlags()), 0x803);
    EXPECT_EQ(page->parentWidget(), &dialog);

    QTimer::singleShot(0, page, [page] { emit page->widgetClose(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

#include "UiSetupBaseDialogTest.moc"
