/*
 * Builds the schedule table's rows as plain text from ScheduleInfo records, one addScheduleRow
 * call per schedule in the caller's order. The constructor sets the column count and names two
 * special columns, one for the tick and one for the status. UiSavetide asks for the status column
 * to place its Enable/Disable box there, so that cell stays empty in the model. The rows keep no
 * link to the records and must be rebuilt when a schedule changes.
 */
#include "UiScheduleSettingTableModel.h"

#include <array>

#include "ScheduleInfo.h"
#include "TableTexts.h"

namespace {

constexpr int kScheduleColumns = 9;
constexpr int kScheduleCheckColumn = 1;
constexpr int kScheduleNumberColumn = 2;
constexpr int kScheduleProcessTimeColumn = 3;
constexpr int kScheduleRecorderColumn = 4;
constexpr int kScheduleDataFromColumn = 6;
constexpr int kScheduleDataToColumn = 7;
constexpr int kScheduleStatusColumn = 8;

const QString kScheduleTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

// Titles are looked up by section number, so their order must match the column constants above.
const std::array<const char*, kScheduleColumns> kScheduleTitles = {
    QT_TRANSLATE_NOOP("QObject", "UniqueID"),  QT_TRANSLATE_NOOP("QObject", "Select"),
    QT_TRANSLATE_NOOP("QObject", "No."),       QT_TRANSLATE_NOOP("QObject", "Process Time"),
    QT_TRANSLATE_NOOP("QObject", "DVR"),       QT_TRANSLATE_NOOP("QObject", "Model"),
    QT_TRANSLATE_NOOP("QObject", "Data From"), QT_TRANSLATE_NOOP("QObject", "Data To"),
    QT_TRANSLATE_NOOP("QObject", "Status")};

} // namespace

UiScheduleSettingTableModel::UiScheduleSettingTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kScheduleColumns);
    setCheckBoxColumn(kScheduleCheckColumn);
    // UiSavetide reads this back through getProgressColumn when it places the box.
    setProgressColumn(kScheduleStatusColumn);
}

void UiScheduleSettingTableModel::addScheduleRow(const ScheduleInfo& schedule, const QString& recorderName) {
    appendRows(1);
    const int row = rowCount() - 1;
    setData(index(row, 0), schedule.uid.toString(), Qt::DisplayRole);
    setData(index(row, kScheduleCheckColumn), 0, Qt::EditRole);
    setData(index(row, kScheduleNumberColumn), row + 1, Qt::DisplayRole);
    // Day and time are stored apart and joined for display: 2024/05/01 and 02:30 become
    // "2024/05/01 02:30:00". An invalid date gives an empty cell.
    QDateTime processTime;
    processTime.setDate(schedule.taskStartDate);
    processTime.setTime(schedule.executeTime);
    setData(index(row, kScheduleProcessTimeColumn), processTime.toString(kScheduleTimeFormat), Qt::DisplayRole);
    setData(index(row, kScheduleRecorderColumn), recorderName, Qt::DisplayRole);
    setData(index(row, kScheduleDataFromColumn), schedule.backupStartDateTime.toString(kScheduleTimeFormat),
            Qt::DisplayRole);
    setData(index(row, kScheduleDataToColumn), schedule.backupEndDateTime.toString(kScheduleTimeFormat),
            Qt::DisplayRole);
    // The box lies over this cell, and any text here would be a second status beside it.
    setData(index(row, kScheduleStatusColumn), QString(), Qt::DisplayRole);
}

QVariant UiScheduleSettingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tabletexts::columnTitle(kScheduleTitles, section, orientation, role);
}
