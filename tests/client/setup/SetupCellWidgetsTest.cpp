/*
 * Checks how the two slider forms announce and show values, and which focus and layout rules the
 * button, combo box and check box cells share. A signal spy records the announcements, and
 * valuesOf turns them into a list that compares number and order at once. The focus checks put
 * each cell behind a line edit in an active window.
 */
#include "setup/UiSetupButtonWidget.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "setup/UiSetupComboBoxWidget.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/UiSetupSliderEditForm2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<int> valuesOf(const QSignalSpy& spy) {
    QList<int> values;
    for (const QList<QVariant>& call : spy) {
        values.append(call.at(0).toInt());
    }
    return values;
}

// A window with a line edit before the cell, so that Tab from the edit would reach the cell's control.
struct TabbingWindow {
    // Must stay the first member, since the edit and the layout are created as its children and
    // deleted with it.
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QHBoxLayout* layout = new QHBoxLayout(&window);

    void showWith(QWidget* cell) {
        layout->addWidget(before);
        // Adding the cell to the layout makes it a child of the window, which deletes it in the
        // end.
        layout->addWidget(cell);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in the active window, so setFocus has to wait for
        // the activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
};

} // namespace

TEST(SetupSliderEditFormTest, CountsFromTheMinimumAndEchoesEachChangeTwice) {
    UiSetupSliderEditForm form(nullptr);
    form.setRange(10, 20);
    QSignalSpy spy(&form, &UiSetupSliderEditForm::valueChanged);
    // The value counts from the minimum: 3 in the range 10 to 20 puts both controls at 10 + 3 =
    // 13, and getValue gives 3 back. The signal carries the 13, not the 3.
    form.setValue(3);
    EXPECT_EQ(form.getSlider()->value(), 13);
    EXPECT_EQ(form.getEditWidget()->value(), 13);
    EXPECT_EQ(form.getValue(), 3);
    EXPECT_EQ(valuesOf(spy), (QList<int>{13, 13}));
    EXPECT_EQ(form.getEditWidget()->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_EQ(form.getEditWidget()->maximumWidth(), 40);

    form.show();
    spy.clear();
    QSpinBox* spinBox = form.getEditWidget();
    spinBox->setFocus();
    // Selects the old "13" so that the typed digits replace it.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, "15");
    // Typing alone moves nothing; the slider follows once Return commits the text.
    EXPECT_EQ(form.getSlider()->value(), 13);
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(form.getSlider()->value(), 15);
    EXPECT_EQ(valuesOf(spy), (QList<int>{15, 15}));
}

TEST(SetupSliderEditForm2Test, AnnouncesASetValueTwiceAndLeavesTheTextToThePage) {
    UiSetupSliderEditForm2 form(nullptr);
    form.setRange(0, 10);
    form.setText("70 %");
    QSignalSpy spy(&form, &UiSetupSliderEditForm2::valueChanged);
    form.setValue(7);
    EXPECT_EQ(form.getSlider()->value(), 7);
    EXPECT_EQ(valuesOf(spy), (QList<int>{7, 7}));
    // The slider stands at 7, yet the text set earlier is untouched: the form does not derive it
    // from the value.
    EXPECT_EQ(form.getEditWidget()->text(), "70 %");
    EXPECT_TRUE(form.getEditWidget()->isReadOnly());
    EXPECT_EQ(form.getSlider()->pageStep(), 1);
}

TEST(SetupCellWidgetsTest, CellControlsTakeTheFocusFromAClickOnlyAndFromTheCell) {
    const auto check = [](QWidget* cell, QWidget* control, int margin) {
        // The same checks run for three cells, so the trace names the class in each failure.
        SCOPED_TRACE(cell->metaObject()->className());
        TabbingWindow window;
        window.showWith(cell);
        QTest::keyClick(window.before, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), control);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(QApplication::focusWidget(), control);

        // Takes the focus away from the control again; otherwise the next check would pass on the
        // click alone.
        window.before->setFocus();
        cell->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), control);
        EXPECT_EQ(cell->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_TRUE(cell->autoFillBackground());
        auto* layout = qobject_cast<QHBoxLayout*>(cell->layout());
        // A failure here leaves only the lambda, so the remaining cells are still checked.
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->contentsMargins(), QMargins(margin, margin, margin, margin));
        EXPECT_EQ(layout->spacing(), 0);
        EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignCenter);
    };
    auto* button = new UiSetupButtonWidget(nullptr);
    EXPECT_EQ(button->getButton()->text(), "Setting");
    check(button, button->getButton(), 2);
    auto* combo = new UiSetupComboBoxWidget(nullptr);
    check(combo, combo->comboBox, 2);
    // The check box cell has no margin, while the other two keep 2 pixels on each side.
    auto* checkBox = new UiSetupCheckBoxWidget(nullptr);
    check(checkBox, checkBox->getCheckBox(), 0);
}
