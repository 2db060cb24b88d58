#pragma once

#include <QStandardItemModel>

struct ReportInfo;

// The "Report" table: one row per report of the last search, numbered in the order received. GUI thread
// only.
class UiBackupReportTableModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit UiBackupReportTableModel(QObject* parent = nullptr);

    void addReportRow(const ReportInfo* report);

    // The text of a report type; empty for a type without one.
    static QString resultText(int reportType);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
