#pragma once

#include <QSortFilterProxyModel>

// A proxy that sorts on one chosen column only: a sort request for any other column, such as a header
// click, is ignored. The pages pick the column and toggle the order themselves. GUI thread only.
class SystemSortFilterProxyModel : public QSortFilterProxyModel {
public:
    explicit SystemSortFilterProxyModel(QObject* parent = nullptr);

    void setSortColumn(int column);
    int getSortColumn() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    int sortColumn_ = 0;
};
