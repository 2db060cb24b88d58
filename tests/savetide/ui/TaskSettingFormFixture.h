#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QStandardItemModel>
#include <QTableView>

#include <optional>

#include "DayMasks.h"
#include "ScheduleInfo.h"
#include "StorageInfo.h"
#include "UiTaskSettingForm.h"
#include "interface/export/DeviceInfo.h"

namespace savetideforms {

// The task setting form shown offscreen with the lists the main window hands in (two recorders of 4 and 16
// cameras, one storage by default), and what its Apply emitted.
class TaskSettingFormFixture {
public:
    TaskSettingFormFixture();

    template <typename T> T* child(const QString& name) const { return form.findChild<T*>(name); }
    QCheckBox* cameraBox(int number) const;
    QTableView* hourTable() const;
    QTableView* dayTable() const;
    // A press on the first cell and moves over the others, as the operator drags, then the release.
    static void drag(QTableView* table, const QList<QModelIndex>& cells);
    static QList<QModelIndex> hourCells(const QTableView* table, int row, int first, int last);
    static QColor cellColour(const QTableView* table, int row, int hour);
    static void clickBox(QAbstractButton* box);
    void clickRadio(const char* name);
    void handLists();
    void apply();

    QList<DeviceInfo> recorders;
    QList<StorageInfo> storages;
    UiTaskSettingForm form{nullptr};
    // Copies of every applied schedule with its add flag.
    QList<std::pair<ScheduleInfo, bool>> applied;
};

DeviceInfo recorderOf(const QString& name, int cameras);
StorageInfo storageAt(const QString& path);

} // namespace savetideforms
