// Shows a new schedule in the task setting form, as a program of its own for the check that looks at a real
// screen: hours 8 to 17 dragged in "Backup Time" and hours 0 to 5 of "Mon" in "Backup Data Period ". Prints
// in screen coordinates, as "x y" each, the centres of the 24 hour cells, then those of the day table's cells
// row by row ("Sun" first). Runs until its standard input ends.
#include "RunUntilInputEnds.h"
#include "TaskSettingFormFixture.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace {

void printCentres(const QTableView* table) {
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int hour = 0; hour < kHoursPerDay; ++hour) {
            const QPoint centre =
                table->viewport()->mapToGlobal(table->visualRect(table->model()->index(row, hour)).center());
            std::printf("%d %d ", centre.x(), centre.y());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    savetideforms::TaskSettingFormFixture shown;
    shown.handLists();
    shown.form.setScheduleInfo(nullptr);
    shown.form.moveToMonitor(-1);
    shown.form.show();
    if (!QTest::qWaitForWindowExposed(&shown.form)) {
        return 1;
    }
    using Fixture = savetideforms::TaskSettingFormFixture;
    Fixture::drag(shown.hourTable(), Fixture::hourCells(shown.hourTable(), 0, 8, 17));
    Fixture::drag(shown.dayTable(), Fixture::hourCells(shown.dayTable(), 1, 0, 5));
    QApplication::processEvents();
    printCentres(shown.hourTable());
    printCentres(shown.dayTable());
    std::printf("\n");
    std::fflush(stdout);
    return runUntilInputEnds();
}
