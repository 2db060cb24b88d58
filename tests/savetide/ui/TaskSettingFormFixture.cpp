/*
 * Drives the task setting form as an operator would, with mouse events sent to its child widgets,
 * and records what it applies. The constructor builds the recorder and storage lists and connects
 * the recording, but the form gets the lists only through handLists(). A test can then mark cells
 * with hourCells() and drag(), press Apply with apply() and look into applied.
 */
#include "TaskSettingFormFixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

namespace savetideforms {

DeviceInfo recorderOf(const QString& name, int cameras) {
    DeviceInfo recorder;
    recorder.dvrUuid = QUuid::createUuid();
    recorder.name = name;
    recorder.channelCount = cameras;
    return recorder;
}

StorageInfo storageAt(const QString& path) {
    StorageInfo storage;
    storage.uid = QUuid::createUuid();
    storage.path = path;
    return storage;
}

TaskSettingFormFixture::TaskSettingFormFixture()
    : recorders({recorderOf(QStringLiteral("DVR 1"), 4), recorderOf(QStringLiteral("DVR 2"), 16)}),
      storages({storageAt(QStringLiteral("/backup/one"))}) {
    // The schedule is copied during the signal, so applied stays valid whatever becomes of the
    // pointer.
    QObject::connect(&form, &UiTaskSettingForm::applySchedule, [this](ScheduleInfo* info, bool isAdd) {
        applied.append({*info, isAdd});
    });
}

// The form gets the addresses of the fixture's own lists, which are declared before it and so
// outlive it.
void TaskSettingFormFixture::handLists() {
    form.setInfoList(&recorders, &storages);
}

QCheckBox* TaskSettingFormFixture::cameraBox(int number) const {
    // The number is padded to two digits: 7 gives "ckx07" and 16 gives "ckx16".
    return child<QCheckBox>(QStringLiteral("ckx%1").arg(number, 2, 10, QLatin1Char('0')));
}

QTableView* TaskSettingFormFixture::hourTable() const {
    return child<QTableView>(QStringLiteral("tableViewScheduleExecute"));
}

QTableView* TaskSettingFormFixture::dayTable() const {
    return child<QTableView>(QStringLiteral("tableViewSavetide"));
}

// Both ends are included: 8 to 17 gives ten cells.
QList<QModelIndex> TaskSettingFormFixture::hourCells(const QTableView* table, int row, int first, int last) {
    QList<QModelIndex> cells;
    for (int hour = first; hour <= last; ++hour) {
        cells.append(table->model()->index(row, hour));
    }
    return cells;
}

// Needs at least one cell. With exactly one there is no move, and the drag is a plain click.
void TaskSettingFormFixture::drag(QTableView* table, const QList<QModelIndex>& cells) {
    QWidget* viewport = table->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, table->visualRect(cells.first()).center());
    for (const QModelIndex& cell : cells.mid(1)) {
        QTest::mouseMove(viewport, table->visualRect(cell).center());
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, table->visualRect(cells.last()).center());
}

QColor TaskSettingFormFixture::cellColour(const QTableView* table, int row, int hour) {
    return table->model()->index(row, hour).data(Qt::BackgroundRole).value<QColor>();
}

void TaskSettingFormFixture::clickBox(QAbstractButton* box) {
    // On the indicator: a box wider than its text takes no click in its middle.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void TaskSettingFormFixture::clickRadio(const char* name) {
    clickBox(child<QAbstractButton>(QString::fromLatin1(name)));
}

void TaskSettingFormFixture::apply() {
    QTest::mouseClick(child<QPushButton>(QStringLiteral("btnApply")), Qt::LeftButton);
}

} // namespace savetideforms
