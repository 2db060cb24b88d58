// Shows a table of UiSystemTableModel with both delegates as a program of its own, for the checks that look
// at a real screen: rows 0 and 2 checked, rows 1 and 3 not; progress "30" in row 0 and "100" in row 1. Prints
// in screen coordinates the centres of the indicators of rows 0 and 1, then the point at 85 % of the width of
// the progress cells of rows 0 and 1, as "x y" pairs on one line; runs until its standard input ends.
#include "setup/system/ChedkBoxDelegate.h"
#include "setup/system/ProgressBarDelegate.h"
#include "setup/system/UiSystemTableModel.h"
#include "RunUntilInputEnds.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>

namespace {

constexpr int kCheckColumn = 1;
constexpr int kProgressColumn = 2;

QPoint onScreen(const QTableView& view, const QPoint& point) {
    return view.viewport()->mapToGlobal(point);
}

void fill(UiSystemTableModel& model) {
    const QStringList checks{"1", "0", "1", "0"};
    const QStringList progress{"30", "100", "0", "abc"};
    model.appendRows(static_cast<int>(checks.size()));
    for (int row = 0; row < checks.size(); ++row) {
        model.setData(model.index(row, 0), QString::number(row + 1));
        model.setData(model.index(row, kCheckColumn), checks.at(row), Qt::CheckStateRole);
        model.setData(model.index(row, kProgressColumn), progress.at(row));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    UiSystemTableModel model;
    model.setCheckBoxColumn(kCheckColumn);
    model.setProgressColumn(kProgressColumn);
    fill(model);

    QTableView view;
    ChedkBoxDelegate checkDelegate;
    ProgressBarDelegate progressDelegate;
    view.setModel(&model);
    view.setItemDelegateForColumn(model.getCheckBoxColumn(), &checkDelegate);
    view.setItemDelegateForColumn(model.getProgressColumn(), &progressDelegate);
    model.setSelectionModel(view.selectionModel(), view.selectionMode(), nullptr);
    checkDelegate.setSelectionModel(view.selectionModel(), view.selectionMode());
    view.setColumnWidth(kProgressColumn, 200);
    view.setGeometry(100, 100, 500, 250);
    view.show();
    QApplication::processEvents();

    QList<QPoint> points;
    for (int row : {0, 1}) {
        const QRect indicator = ChedkBoxDelegate::indicatorRect(view.visualRect(model.index(row, kCheckColumn)));
        points.append(onScreen(view, indicator.topLeft() + QPoint(indicator.width() / 2, indicator.height() / 2)));
    }
    for (int row : {0, 1}) {
        const QRect cell = view.visualRect(model.index(row, kProgressColumn));
        points.append(onScreen(view, QPoint(cell.left() + cell.width() * 85 / 100, cell.center().y())));
    }
    for (const QPoint& point : points) {
        std::printf("%d %d ", point.x(), point.y());
    }
    std::printf("\n");
    std::fflush(stdout);

    return runUntilInputEnds();
}
