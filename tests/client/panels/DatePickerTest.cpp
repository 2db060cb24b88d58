// The pop-up calendar bound to a date edit, and the filter that asks for it from the edit's button corner.
#include "core/IfGlobalObjects.h"
#include "widgets/DateEditObjectEventFilter.h"
#include "widgets/KyvCalendarDialog.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the presses that reach the object past the filters installed after it.
class PressCounter : public QObject {
public:
    // Returning false lets the event travel on, so counting does not change what the edit
    // receives.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
    int presses = 0;
};

// Found by its object name; null when the dialog has no such child.
QCalendarWidget* calendarOf(KyvCalendarDialog& dialog) {
    return dialog.findChild<QCalendarWidget*>(QStringLiteral("calendarWidget"));
}

// The day cell in the calendar's view; row 0 names the week days and column 0 numbers the weeks. A day
// from 11 to 20 shows once in a month's grid.
QModelIndex dayCell(QTableView* view, int day) {
    const QAbstractItemModel* model = view->model();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data().toString() == QString::number(day)) {
                return index;
            }
        }
    }
    // An invalid index tells the caller that no cell shows the day.
    return {};
}

// The language is shared by the whole process. The guard puts it back when the test ends, also
// after a failed assertion, so that later tests are not affected.
class LanguageGuard {
public:
    LanguageGuard() : saved_(IfGlobalObjects::getInstance()->getLanguage()) {}
    ~LanguageGuard() { IfGlobalObjects::getInstance()->setLanguage(saved_); }

private:
    QString saved_;
};

} // namespace

// Qt asks the filter installed last first, so the counter sees only the presses that the date
// edit's filter lets through. In an edit of 120 x 30 the point (110, 20) lies in the corner, (90,
// 20) is too far left and (110, 5) too high.
TEST(DateEditObjectEventFilter, OnlyThePressInTheButtonCornerAsksForTheCalendarAndStopsThere) {
    QDateEdit edit;
    edit.resize(120, 30);
    PressCounter counter;
    DateEditObjectEventFilter filter;
    edit.installEventFilter(&counter);
    edit.installEventFilter(&filter);
    QSignalSpy asked(&filter, &DateEditObjectEventFilter::showCalander);

    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(110, 20));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(110, 20));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(counter.presses, 0);

    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(90, 20));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(90, 20));
    QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(110, 5));
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(110, 5));
    EXPECT_EQ(asked.count(), 1);
    // Both presses outside the corner went on to the counter; the first one was swallowed.
    EXPECT_EQ(counter.presses, 2);
}

TEST(KyvCalendarDialog, IsAFramelessTopLevelPopUpOfItsFormsSize) {
    QWidget parent;
    KyvCalendarDialog dialog(&parent);
    // The parent handed in is not kept, so the dialog is not deleted along with that widget.
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(dialog.windowFlags(), Qt::WindowFlags(0x40803));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("KyvCalendarDialog"));
    EXPECT_EQ(dialog.size(), QSize(280, 177));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
}

TEST(KyvCalendarDialog, TakesTheEditsLimitsAndAClickedDayGoesToTheEdit) {
    QDateEdit edit;
    edit.setDateRange(QDate(2010, 1, 1), QDate(2015, 12, 31));
    edit.setDate(QDate(2012, 6, 15));
    edit.setGeometry(100, 100, 120, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    KyvCalendarDialog dialog;
    dialog.setDateEdit(&edit);
    // Binding the calendar must not write anything back to the edit.
    EXPECT_EQ(edit.date(), QDate(2012, 6, 15));
    QCalendarWidget* calendar = calendarOf(dialog);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2010, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2015, 12, 31));

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The dialog places itself when shown, with its top left corner on the edit's bottom left one.
    // The edit therefore has to be on the screen already.
    EXPECT_EQ(dialog.pos(), edit.mapToGlobal(edit.rect().bottomLeft()));
    EXPECT_EQ(calendar->selectedDate(), QDate(2012, 6, 15));

    QSignalSpy selected(&dialog, &KyvCalendarDialog::newDateSelected);
    // This is the name that Qt itself gives to the table inside a QCalendarWidget.
    auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    // Day 20 cannot belong to a neighbouring month's days in the grid, so the cell is certain to
    // be in June.
    const QModelIndex cell = dayCell(view, 20);
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // One click may be reported more than once; the last report is the one that counts.
    ASSERT_GE(selected.count(), 1);
    EXPECT_EQ(selected.last().at(0).toDate(), QDate(2012, 6, 20));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(edit.date(), QDate(2012, 6, 20));
}

TEST(KyvCalendarDialog, OpensAboveAnEditThatLeavesNoRoomBelowAndStaysOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDateEdit edit;
    // The edit ends about 10 pixels above the lower border, too little for a calendar 177 pixels
    // high, and it reaches past the right border.
    edit.setGeometry(screen.right() - 60, screen.bottom() - 40, 120, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    KyvCalendarDialog dialog;
    dialog.setDateEdit(&edit);
    dialog.show();
    EXPECT_EQ(dialog.geometry().right(), screen.right());
    // QRect::bottom() is the last row inside the rectangle, so one more is the row where the edit
    // has to begin.
    EXPECT_EQ(dialog.geometry().bottom() + 1, edit.mapToGlobal(QPoint(0, 0)).y());
}

// AnyTerritory means that the territory is not checked for this language.
struct LocaleCase {
    const char* language;
    QLocale::Language localeLanguage;
    QLocale::Territory territory;
};

class KyvCalendarDialogLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(KyvCalendarDialogLocale, FollowsTheUserInterfaceLanguageAndItsChanges) {
    const LanguageGuard guard;
    // Starting from German, which is not among the cases, makes every case a real change. It also
    // shows that a new dialog takes up the current language.
    IfGlobalObjects::getInstance()->setLanguage(QStringLiteral("German"));
    KyvCalendarDialog dialog;
    EXPECT_EQ(calendarOf(dialog)->locale().language(), QLocale::German);

    IfGlobalObjects::getInstance()->setLanguage(QLatin1String(GetParam().language));
    // The event is sent straight to the dialog, and its handler is what has to read the language
    // again.
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &languageChange);
    const QLocale locale = calendarOf(dialog)->locale();
    EXPECT_EQ(locale.language(), GetParam().localeLanguage);
    if (GetParam().territory != QLocale::AnyTerritory) {
        EXPECT_EQ(locale.territory(), GetParam().territory);
    }
}

// The two Chinese cases differ only in their territory, which is why it is compared. "Klingon"
// stands for an unknown name and falls back to English.
INSTANTIATE_TEST_SUITE_P(
    Names, KyvCalendarDialogLocale,
    ::testing::Values(LocaleCase{"Simplified Chinese", QLocale::Chinese, QLocale::China},
                      LocaleCase{"Traditional Chinese", QLocale::Chinese, QLocale::Taiwan},
                      LocaleCase{"Catalonian", QLocale::Catalan, QLocale::AnyTerritory},
                      LocaleCase{"Klingon", QLocale::English, QLocale::AnyTerritory}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) {
        // Spaces are not allowed in test names, so "Simplified Chinese" becomes
        // "SimplifiedChinese".
        return QString::fromLatin1(info.param.language).remove(QLatin1Char(' ')).toStdString();
    });
