#pragma once

#include <QList>

#include "interface/setup/alarm/AlarmIpCamPointListing.h"

class QListWidget;
class QTableWidget;

// The camera list and the point table of the IP-camera alarm dialogs: one list entry per listed camera and
// one table row per sensor or relay, all rows hidden until a camera is chosen, which then shows only its
// rows. Column 0 ("No.") carries the camera slot and column 1 ("Name") the point under Qt::UserRole; the
// further columns start as empty items for the dialog to fill. Neither widget signals while it is refilled.
// GUI thread.
class AlarmIpCamPointTable {
public:
    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;

    AlarmIpCamPointTable(QListWidget* list, QTableWidget* table);

    void fill(const QList<AlarmIpCamPoints>& cameras);
    // Shows the rows of the current list entry's camera and hides the others.
    void showCurrentCamera();
    int cameraOf(int row) const;
    int pointOf(int row) const;

private:
    void appendRow(int camera, int point, const QString& name);

    QListWidget* list_;
    QTableWidget* table_;
};
