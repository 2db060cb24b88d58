/*
 * Builds the rows of all cameras once and afterwards only hides or reveals them, so what a dialog
 * puts in the further columns survives a change of camera. Camera and point travel in the items'
 * user data, from appendRow() to cameraOf() and pointOf(), and not in the row number. fill()
 * leaves the rows hidden, so showCurrentCamera() has to follow it.
 */
#include "setup/alarm/AlarmIpCamPointTable.h"

#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>

AlarmIpCamPointTable::AlarmIpCamPointTable(QListWidget* list, QTableWidget* table)
    : list_(list), table_(table) {}

void AlarmIpCamPointTable::fill(const QList<AlarmIpCamPoints>& cameras) {
    // Both blockers last until the function returns, so no handler sees a half-filled list or
    // table.
    const QSignalBlocker listBlocker(list_);
    const QSignalBlocker tableBlocker(table_);
    list_->clear();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->clearContents();
    table_->setRowCount(0);
    for (const AlarmIpCamPoints& camera : cameras) {
        auto* entry = new QListWidgetItem(camera.entryText);
        entry->setData(Qt::UserRole, camera.camera);
        list_->addItem(entry);
        // A camera without names still gets its list entry, but no rows.
        for (int point = 0; point < camera.names.size(); ++point) {
            appendRow(camera.camera, point, camera.names.at(point));
        }
    }
}

void AlarmIpCamPointTable::appendRow(int camera, int point, const QString& name) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* number = new QTableWidgetItem(QString::number(point + 1));
    // The visible number starts at 1, the stored values at 0: point 0 of camera 3 shows "1", with
    // 3 stored here and 0 in the name cell.
    number->setData(Qt::UserRole, camera);
    table_->setItem(row, kNumberColumn, number);
    auto* named = new QTableWidgetItem(name);
    named->setData(Qt::UserRole, point);
    table_->setItem(row, kNameColumn, named);
    // The table's columns must be set up before fill(), as this loop goes by the present column
    // count.
    for (int column = kNameColumn + 1; column < table_->columnCount(); ++column) {
        table_->setItem(row, column, new QTableWidgetItem());
    }
    table_->setRowHidden(row, true);
}

void AlarmIpCamPointTable::showCurrentCamera() {
    const QSignalBlocker tableBlocker(table_);
    const QListWidgetItem* entry = list_->currentItem();
    // Without a current entry the value is -1, which matches no row whose camera slot is 0 or
    // above.
    const int camera = entry != nullptr ? entry->data(Qt::UserRole).toInt() : -1;
    for (int row = 0; row < table_->rowCount(); ++row) {
        table_->setRowHidden(row, cameraOf(row) != camera);
    }
    table_->resizeColumnsToContents();
}

int AlarmIpCamPointTable::cameraOf(int row) const {
    // item() gives null for a row outside the table, so the result is -1 there and not camera 0.
    const QTableWidgetItem* item = table_->item(row, kNumberColumn);
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}

int AlarmIpCamPointTable::pointOf(int row) const {
    const QTableWidgetItem* item = table_->item(row, kNameColumn);
    return item != nullptr ? item->data(Qt::UserRole).toInt() : -1;
}
