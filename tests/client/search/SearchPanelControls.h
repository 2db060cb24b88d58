#pragma once

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>

#include "widgets/UiProcessDialog.h"

namespace searchtest {

// Drives a search panel through the controls the event search and event log panels name alike ("dateStart",
// "timeStart", "dateEnd", "timeEnd", "btnMore", "tableSearch") and reads its state. A fixture derives from
// it and sets `driven` once it has built the panel.
class SearchPanelControls {
protected:
    template <typename T>
    T* child(const char* name) const {
        return driven->findChild<T*>(name);
    }

    void setRange(const QDateTime& from, const QDateTime& to) const {
        child<QDateEdit>("dateStart")->setDate(from.date());
        child<QTimeEdit>("timeStart")->setTime(from.time());
        child<QDateEdit>("dateEnd")->setDate(to.date());
        child<QTimeEdit>("timeEnd")->setTime(to.time());
    }

    void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    bool busy() const { return !driven->findChild<UiProcessDialog*>()->isHidden(); }
    bool moreEnabled() const { return child<QPushButton>("btnMore")->isEnabled(); }
    QAbstractItemModel* rows() const { return child<QTableView>("tableSearch")->model(); }
    QString cell(int row, int column) const { return rows()->index(row, column).data().toString(); }

    QWidget* driven = nullptr;
};

} // namespace searchtest
