#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "QuorSDK.h"

// The cameras that a recorder's IP-camera search found, one row each in the order of arrival: number,
// address text, port, protocol, model, and a hidden column 5 with the camera's active-IP state (1002: the
// camera takes no active-IP change, drawn in red). Every cell is kept as text. A flat table: a valid parent
// holds nothing. The camera status page keeps one per recorder; GUI thread only.
class UiCameraAutoSearchModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 6;
    static constexpr int kNumberColumn = 0;
    static constexpr int kAddressColumn = 1;
    static constexpr int kPortColumn = 2;
    static constexpr int kProtocolColumn = 3;
    static constexpr int kModelColumn = 4;
    static constexpr int kActiveIpColumn = 5;
    static constexpr int kNoActiveIp = 1002;

    explicit UiCameraAutoSearchModel(QObject* parent = nullptr);

    // Appends a row for the result, numbered with the new row count. The caller keeps the buffer; a null
    // result adds nothing.
    void addSearchResult(const IpCamSearchResult* result);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Display, edit and foreground all write the cell's one text.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A row outside the list appends.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // One row at a time only; anything else changes nothing and answers false.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Columns 0 and 2 compare as numbers padded to three digits, as text: 1000 sorts before 554.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void modified();

private:
    bool holdsCell(const QModelIndex& index) const;
    QString sortKey(int row, int column) const;
    // Moves the persistent indexes (a view's current row) along with their rows.
    void followRows(const QList<int>& newRowOfOldRow);

    QList<QStringList> rows_;
};
