#pragma once

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

class QItemSelectionModel;
class QSortFilterProxyModel;

// The table model behind the lists of the setup pages and of the backup program: every cell is text, one
// column may be a check-box column whose "1"/"0" follows the view's row selection, and subclasses fill rows
// from their own records through updateRow or addRow. A row is found again by its row id, the text of its
// column 0. GUI thread only; the selection model and the proxy belong to the view.
class UiSystemTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit UiSystemTableModel(QObject* parent = nullptr);

    // Source name of the trace lines that the model and its delegate write to the client log.
    static constexpr const char* traceSource = "setup/system/UiSystemTableModel";

    void setColumnCount(int count);
    void setCheckBoxColumn(int column);
    // -1 when there is no check-box column.
    int getCheckBoxColumn() const;
    void setProgressColumn(int column);
    int getProgressColumn() const;
    void setButtonColumn(int column);
    int getButtonColumn() const;
    void setAlignCenter(bool centred);
    // Follows selectionModel's changes (when not null); a proxy, when given, maps the view's rows to ours.
    void setSelectionModel(QItemSelectionModel* selectionModel, int selectionMode, QSortFilterProxyModel* proxy);

    bool appendRows(int count);
    bool removeAllRows();
    QList<QPair<QString, QString>> getRowKeyList() const;
    QStringList getRowIdList() const;

    // Shows one record of the subclass's own type; the base does nothing.
    virtual void updateRow(const void* record, int number);
    // Adds a row of two texts; the base does nothing.
    virtual void addRow(QString text1, QString text2);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Set on every selection change of the view; the pages read and clear it.
    bool selectionChangedFlag = false;

public slots:
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    bool holdsRow(const QModelIndex& index) const;
    void storeCell(int row, int column, const QString& text);
    void insertBlankRows(int row, int count);
    QModelIndex checkCellOfViewRow(int viewRow) const;
    void setCheckOfViewRow(int viewRow, bool checked);

    bool checkBoxMode_ = false;
    int checkBoxColumn_ = 0;
    bool alignCenter_ = false;
    int columnCount_ = 3;
    bool progressFlag_ = false;
    int progressColumn_ = 0;
    bool buttonFlag_ = false;
    int buttonColumn_ = 0;
    QList<QPair<QString, QString>> rowKeys_;
    QList<QStringList> rowCells_;
    QStringList rowIds_;
    QPointer<QItemSelectionModel> selectionModel_;
    int selectionMode_ = 0;
    QPointer<QSortFilterProxyModel> proxy_;
};
