/*
 * Sends the focus with the Tab key from a plain line edit into a KyvLineEdit and out again,
 * checking the emptied text and the reported focus state.
 */
#include "widgets/KyvLineEdit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(KyvLineEdit, EmptiesItselfOnFocusInByTabAndReportsBothFocusChanges) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Tab follows the order in which the widgets are made, so this one has to come before the edit
    // under test.
    auto* first = new QLineEdit(&window);
    auto* edit = new KyvLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(edit);
    edit->setText(QStringLiteral("abc"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));

    // The spy starts once the focus has settled, so window activation is not counted.
    QSignalSpy focussed(edit, &KyvLineEdit::focussed);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    ASSERT_EQ(focussed.count(), 1);
    EXPECT_EQ(focussed.at(0).at(0).toBool(), true);
    EXPECT_EQ(edit->text(), QString());

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    ASSERT_EQ(focussed.count(), 2);
    EXPECT_EQ(focussed.at(1).at(0).toBool(), false);
}
