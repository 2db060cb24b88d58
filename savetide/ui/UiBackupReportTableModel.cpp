/*
 * Turns report records into table rows of ready-made texts. addReportRow() formats the dates,
 * size, result and percentage once and appends them as items, so a row keeps no link to its
 * report. The header titles are instead looked up at each headerData() call, through the column
 * helper shared with other tables.
 */
#include "UiBackupReportTableModel.h"

#include <QList>
#include <QStandardItem>

#include <array>

#include "ReportInfo.h"
#include "TableTexts.h"

namespace {

constexpr int kReportColumns = 10;

// The line break puts the time under the date within one cell.
const QString kReportTimeFormat = QStringLiteral("yyyy/MM/dd\nhh:mm:ss");

// The macro only marks the texts for translation; columnTitle() translates them, and its context
// must stay "QObject" to match. The order is that of the cells in addReportRow().
const std::array<const char*, kReportColumns> kReportTitles = {
    QT_TRANSLATE_NOOP("QObject", "No."),        QT_TRANSLATE_NOOP("QObject", "DVR"),
    QT_TRANSLATE_NOOP("QObject", "Task Begin"), QT_TRANSLATE_NOOP("QObject", "Task End"),
    QT_TRANSLATE_NOOP("QObject", "Data From"),  QT_TRANSLATE_NOOP("QObject", "Data To"),
    QT_TRANSLATE_NOOP("QObject", "File Size"),  QT_TRANSLATE_NOOP("QObject", "Result"),
    QT_TRANSLATE_NOOP("QObject", "Complete"),   QT_TRANSLATE_NOOP("QObject", "Location")};

// Indexed by REPORT_TYPE.
const std::array<const char*, 12> kReportResultTexts = {
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "OK"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Suspend"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "No video recording"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Low space"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Connection failed"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Disconnect"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted by manual"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted by schedule"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted by storage"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted by DVR"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted due to long term can't complete"),
    QT_TRANSLATE_NOOP("UiBackupReportTableModel", "Deleted due to not conform executing backup time")};

// Gives a text cell; the caller owns the item until a model takes it over.
QStandardItem* reportItem(const QString& text) {
    auto* item = new QStandardItem();
    item->setData(text, Qt::DisplayRole);
    return item;
}

} // namespace

UiBackupReportTableModel::UiBackupReportTableModel(QObject* parent) : QStandardItemModel(parent) {
    setColumnCount(kReportColumns);
}

// Translates at the time of the call, so rows already in the table keep the language they were
// added in.
QString UiBackupReportTableModel::resultText(int reportType) {
    if (reportType < 0 || reportType >= static_cast<int>(kReportResultTexts.size())) {
        return {};
    }
    return tr(kReportResultTexts.at(static_cast<size_t>(reportType)));
}

void UiBackupReportTableModel::addReportRow(const ReportInfo* report) {
    auto* number = new QStandardItem();
    // Read before the row is appended, so the first row gets 1. It is stored as a number, not a
    // text.
    number->setData(rowCount() + 1, Qt::DisplayRole);
    // An empty report counts as 0 % and avoids a division by zero. The product is taken in 64 bits
    // so that the factor 100 cannot overflow a 32-bit size. The division rounds down: 512 of 1536
    // gives 51200 / 1536 = 33.
    const uint percent = report->totalBackupSize == 0
                             ? 0U
                             : static_cast<uint>(static_cast<uint64_t>(report->completeBackupSize) * 100U /
                                                 report->totalBackupSize);
    // One item per column, in the order of kReportTitles; a change to one list needs the same
    // change in the other.
    const QList<QStandardItem*> row = {number,
                                       reportItem(report->dvrName),
                                       reportItem(report->executeStartDateTime.toString(kReportTimeFormat)),
                                       reportItem(report->executeEndDateTime.toString(kReportTimeFormat)),
                                       reportItem(report->backupStartDateTime.toString(kReportTimeFormat)),
                                       reportItem(report->backupEndDateTime.toString(kReportTimeFormat)),
                                       reportItem(tabletexts::gigabytesOfMegabytes(report->totalBackupSize)),
                                       reportItem(resultText(report->reportType)),
                                       reportItem(QStringLiteral("%1 %").arg(percent)),
                                       reportItem(report->storagePath)};
    appendRow(row);
}

QVariant UiBackupReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tabletexts::columnTitle(kReportTitles, section, orientation, role);
}
