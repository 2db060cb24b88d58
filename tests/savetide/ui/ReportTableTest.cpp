// The "Report" page over the real controller: the search of one day among reports written into the task
// database, the rows' texts, their numbering and the view's sorting.
#include <QDateEdit>
#include <QHeaderView>

#include "SavetideTablesFixture.h"

namespace savetidetables {
namespace {

// Writes reports straight into the task database by SQL, searches for a day through the page's own
// date field and button, and compares the table with what was written. Reports have to be inserted
// before the search, since the table fills only when the button is clicked. Tests with several
// reports find a row by its path, which is shown in the last column, so they need not know the
// order of the rows. Times go in as database text and come out in the page's own format, so both
// forms are spelled out in the checks.
class ReportTable : public SavetideTables {
protected:
    QTableView* reports() const { return view("tableViewReport"); }
    // The fields run from year to second and are padded with zeros, so comparing two such texts
    // gives the same order as comparing the times.
    static QString stored(const QDateTime& time) {
        return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    struct Report {
        QString path;
        QDateTime begin;
        // Counted in MiB, not bytes: 1536 is shown as 1.50 GB.
        uint32_t total = 0;
        uint32_t complete = 0;
        int type = 0;
    };
    // Derives the other times from the begin: the task ends 90 seconds later, and its data covers
    // the whole day before, as 86399 seconds after 00:00:00 is 23:59:59.
    void insert(const Report& report) {
        const QDateTime end = report.begin.addSecs(90);
        const QDateTime from(report.begin.date().addDays(-1), QTime(0, 0));
        // The values go in by position, so their order must be that of the table's columns. The
        // first arg call fills %1 to %5 together; each later call fills the lowest marker left, so
        // the calls must stay in this order.
        const QString sql =
            QStringLiteral(
                "INSERT INTO report VALUES ('%1', 'DVR 1', '%2', '%3', '%4', '%5', %6, %7, '%8', %9);")
                .arg(QUuid::createUuid().toString(), stored(report.begin), stored(end), stored(from),
                     stored(from.addSecs(86399)))
                .arg(report.total)
                .arg(report.complete)
                .arg(report.path)
                .arg(report.type);
        // An INSERT returns no rows, so an empty result is expected. A failed assertion leaves
        // only this method; the test itself goes on.
        ASSERT_EQ(rows(sql.toStdString()), std::vector<std::string>{});
    }
    void search(const QDate& day) {
        child<QDateEdit>("dateEditSearch")->setDate(day);
        QTest::mouseClick(button("btnReportSearch"), Qt::LeftButton);
    }
    // The row whose "Location" is the text.
    int rowAt(const QString& path) const {
        for (int row = 0; row < reports()->model()->rowCount(); ++row) {
            if (cell(reports(), row, 9) == path) {
                return row;
            }
        }
        // No such row. Callers check for this before they use the result as a row number.
        return -1;
    }

    // Yesterday, so it differs from the date the search field starts with, and the day after it is
    // still no later than today.
    const QDate day = QDate::currentDate().addDays(-1);
};

// The report is of today, the very date the field starts with, so the table is empty only because
// no search was made. The columns are there even without rows.
TEST_F(ReportTable, NothingIsShownBeforeTheFirstSearch) {
    insert({"/backup", QDateTime(QDate::currentDate(), QTime(1, 0))});
    EXPECT_EQ(child<QDateEdit>("dateEditSearch")->date(), QDate::currentDate());
    EXPECT_EQ(reports()->model()->rowCount(), 0);
    EXPECT_EQ(reports()->model()->columnCount(), 10);
}

TEST_F(ReportTable, ADayOfManyReportsShowsTheFirst200NumberedFromOneAtEachSearch) {
    // The recursive query counts i from 1 to 250 and writes one report for each, 50 more than the
    // page shows. The one arg call fills all four %1 with the same time.
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                       "INSERT INTO report SELECT 'r' || i, 'DVR 1', '%1', '%1', '%1', '%1', 1024, 1024, "
                       "'/backup/' || i, 0 FROM n;")
            .arg(stored(QDateTime(day, QTime(12, 0))));
    ASSERT_EQ(rows(sql.toStdString()), std::vector<std::string>{});
    // The second round shows that a search replaces the rows and starts the numbers again, instead
    // of adding to the 200 or going on at 201. The loop variable hides the method of the same
    // name, hence this->search.
    for (int search = 0; search < 2; ++search) {
        this->search(day);
        ASSERT_EQ(reports()->model()->rowCount(), 200);
        for (int row = 0; row < 200; ++row) {
            ASSERT_EQ(reports()->model()->data(reports()->model()->index(row, 0)), QVariant(row + 1)) << row;
        }
    }
}

// The begin of a report decides, and both ends count: 00:00:00 of the day and 00:00:00 of the next
// are found, one second before or after them is not. The count of 2 with both paths present rules
// out the other two.
TEST_F(ReportTable, BothMidnightsBoundTheDay) {
    insert({"/before", QDateTime(day.addDays(-1), QTime(23, 59, 59))});
    insert({"/start", QDateTime(day, QTime(0, 0))});
    insert({"/next", QDateTime(day.addDays(1), QTime(0, 0))});
    insert({"/after", QDateTime(day.addDays(1), QTime(0, 0, 1))});
    search(day);
    EXPECT_EQ(reports()->model()->rowCount(), 2);
    EXPECT_GE(rowAt(QStringLiteral("/start")), 0);
    EXPECT_GE(rowAt(QStringLiteral("/next")), 0);
}

TEST_F(ReportTable, ARowShowsItsTimesSizeAndShare) {
    // 1536 ÷ 1024 = 1.50 GB and 768 × 100 ÷ 1536 = 50 %. The begin 08:05:09 plus the 90 seconds of
    // insert gives the end 08:06:39.
    insert({"/half", QDateTime(day, QTime(8, 5, 9)), 1536, 768, 0});
    // A total of 0 with 5 complete: the share cannot be divided out and has to be shown as 0 %.
    insert({"/empty", QDateTime(day, QTime(9, 0)), 0, 5, 0});
    search(day);
    const int half = rowAt(QStringLiteral("/half"));
    ASSERT_GE(half, 0);
    EXPECT_EQ(cell(reports(), half, 1), QStringLiteral("DVR 1"));
    const QString date = day.toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(cell(reports(), half, 2), date + QStringLiteral("\n08:05:09"));
    EXPECT_EQ(cell(reports(), half, 3), date + QStringLiteral("\n08:06:39"));
    EXPECT_EQ(cell(reports(), half, 4),
              day.addDays(-1).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("\n00:00:00"));
    EXPECT_EQ(cell(reports(), half, 5),
              day.addDays(-1).toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("\n23:59:59"));
    EXPECT_EQ(cell(reports(), half, 6), QStringLiteral("1.50 GB"));
    EXPECT_EQ(cell(reports(), half, 8), QStringLiteral("50 %"));
    const int empty = rowAt(QStringLiteral("/empty"));
    ASSERT_GE(empty, 0);
    EXPECT_EQ(cell(reports(), empty, 6), QStringLiteral("0.00 GB"));
    EXPECT_EQ(cell(reports(), empty, 8), QStringLiteral("0 %"));
}

// Types 0 to 11 have a text; 12 and -1 lie just outside on either side and must give an empty cell
// while their rows are still listed. The type is part of the path, so each row can be found again.
TEST_F(ReportTable, EveryResultTypeHasItsText) {
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "OK"},
        {1, "Suspend"},
        {2, "No video recording"},
        {3, "Low space"},
        {4, "Connection failed"},
        {5, "Disconnect"},
        {6, "Deleted by manual"},
        {7, "Deleted by schedule"},
        {8, "Deleted by storage"},
        {9, "Deleted by DVR"},
        {10, "Deleted due to long term can't complete"},
        {11, "Deleted due to not conform executing backup time"},
        {12, ""},
        {-1, ""}};
    for (const auto& [type, text] : cases) {
        insert({QStringLiteral("/type%1").arg(type), QDateTime(day, QTime(10, 0)), 1, 1, type});
    }
    search(day);
    ASSERT_EQ(reports()->model()->rowCount(), static_cast<int>(cases.size()));
    for (const auto& [type, text] : cases) {
        const int row = rowAt(QStringLiteral("/type%1").arg(type));
        ASSERT_GE(row, 0) << type;
        EXPECT_EQ(cell(reports(), row, 7), QString::fromLatin1(text)) << type;
    }
}

TEST_F(ReportTable, TheViewHasItsColumnsAndSortsSizesAsTexts) {
    QStringList titles;
    for (int column = 0; column < 10; ++column) {
        titles << reports()->model()->headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, QStringList({"No.", "DVR", "Task Begin", "Task End", "Data From", "Data To",
                                   "File Size", "Result", "Complete", "Location"}));
    const std::vector<std::pair<int, int>> widths = {{0, 55},  {1, 70},  {2, 100}, {3, 100}, {4, 100},
                                                     {5, 100}, {6, 100}, {7, 150}, {8, 70}};
    for (const auto& [column, width] : widths) {
        EXPECT_EQ(reports()->columnWidth(column), width) << column;
    }
    QHeaderView* header = reports()->horizontalHeader();
    EXPECT_EQ(header->sectionResizeMode(9), QHeaderView::Stretch);

    // 9 and 10 GB are chosen because their order as texts is the reverse of their order as
    // numbers.
    insert({"/nine", QDateTime(day, QTime(10, 0)), 9 * 1024});
    insert({"/ten", QDateTime(day, QTime(11, 0)), 10 * 1024});
    search(day);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    ASSERT_EQ(reports()->model()->rowCount(), 2);
    // A point 10 pixels inside the "File Size" title, away from the section's edge, in the
    // coordinates of the header's viewport, which receives the click.
    const QPoint sizeTitle(header->sectionViewportPosition(6) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sizeTitle);
    ASSERT_EQ(header->sortIndicatorSection(), 6);
    // The direction is read, not assumed, so the check holds whichever way the first click sorts.
    const Qt::SortOrder order = header->sortIndicatorOrder();
    // As texts, "10.00 GB" comes before "9.00 GB" because '1' is less than '9'; sorted by number,
    // ascending order would start with 9.00 GB.
    const QString first =
        order == Qt::AscendingOrder ? QStringLiteral("10.00 GB") : QStringLiteral("9.00 GB");
    EXPECT_EQ(cell(reports(), 0, 6), first);

    // A new search starts in "No." order again.
    search(day);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(reports()->model()->data(reports()->model()->index(0, 0)), QVariant(1));
}

} // namespace
} // namespace savetidetables
