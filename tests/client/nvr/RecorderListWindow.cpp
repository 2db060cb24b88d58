// Shows the recorder list page as a program of its own, for the checks that look at a real screen: the page
// in a registered main window lists the stored recorders; once the first is connected it is selected and
// edited, so the entry dialog opens over the page. Prints in screen coordinates, as "x y width height" each
// on one line: the page, the entry dialog, the status cells of rows 0 and 1, and the dialog's port field.
// Runs until its standard input ends, then ends the connection manager.
#include "EndConnectionManager.h"
#include "ProcessEventsUntil.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/NVRInfoDialog.h"
#include "setup/NVRListTableModel.h"
#include "setup/UiNVRManagementForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>

#include <cstdio>

namespace {

constexpr int kPatienceMilliseconds = 25000;

bool waitForFirstConnected(const QTableView& table) {
    const QModelIndex status = table.model()->index(0, NVRListTableModel::kStatusColumn);
    return processEventsUntil([&status] { return status.data().toString() == QStringLiteral("Connected"); },
                              kPatienceMilliseconds);
}

// Selects the connected recorder, edits it and prints the places; false when it does not get that far.
bool openEntryDialog(const QMainWindow& mainWindow, const UiNVRManagementForm& page, int output) {
    auto* table = page.findChild<QTableView*>(QStringLiteral("nvrListTableView"));
    if (!waitForFirstConnected(*table)) {
        std::fprintf(stderr, "the first recorder did not connect\n");
        return false;
    }
    table->selectRow(0);
    page.findChild<QPushButton*>(QStringLiteral("editPushButton"))->click();
    auto* dialog = mainWindow.findChild<NVRInfoDialog*>();
    if (dialog == nullptr || !dialog->isVisible()) {
        std::fprintf(stderr, "the entry dialog did not open\n");
        return false;
    }
    QApplication::processEvents();
    auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("portLineEdit"));
    const auto statusCell = [table](int row) {
        return placeOnScreen(*table->viewport(),
                             table->visualRect(table->model()->index(row, NVRListTableModel::kStatusColumn)));
    };
    printPlaces(output, {mainWindow.geometry(), dialog->geometry(), statusCell(0), statusCell(1),
                         placeOnScreen(*port)});
    return true;
}

int showPage(int output) {
    QMainWindow mainWindow;
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    auto* page = new UiNVRManagementForm();
    mainWindow.setCentralWidget(page);
    mainWindow.setGeometry(20, 20, page->width(), page->height());
    mainWindow.show();
    const int status = openEntryDialog(mainWindow, *page, output) ? runUntilInputEnds() : 1;
    // The entry dialog is the page's own member, though a child of the main window: the page goes first.
    delete mainWindow.takeCentralWidget();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showPage);
}
