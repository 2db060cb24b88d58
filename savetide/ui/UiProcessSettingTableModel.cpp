/*
 * Turns BackupInfo records into rows of ready display text for the task table. The constructor
 * fixes the column count and the check column; addBackupRow then appends one task at a time,
 * getting its progress from taskPercent and its state from statusText. Later progress arrives
 * through updateProgress, which rewrites a single cell. The cells hold text and not the record, so
 * other changes to a task show only after the caller rebuilds the rows.
 */
#include "UiProcessSettingTableModel.h"

#include <algorithm>
#include <array>

#include "BackupInfo.h"
#include "TableTexts.h"

namespace {

constexpr int kProcessColumns = 10;
constexpr int kProcessCheckColumn = 1;
constexpr int kProcessNumberColumn = 2;
constexpr int kProcessRecorderColumn = 3;
constexpr int kProcessDataFromColumn = 5;
constexpr int kProcessDataToColumn = 6;
constexpr int kProcessSizeColumn = 7;
constexpr int kProcessStatusColumn = 9;

const QString kProcessTimeFormat = QStringLiteral("yyyy/MM/dd hh:mm:ss");

// The order must follow the column numbers, since a title is looked up by its section. The macro
// only marks a text for translation and leaves it untranslated here.
const std::array<const char*, kProcessColumns> kProcessTitles = {
    QT_TRANSLATE_NOOP("QObject", "UniqueID"), QT_TRANSLATE_NOOP("QObject", "Select"),
    QT_TRANSLATE_NOOP("QObject", "No."),      QT_TRANSLATE_NOOP("QObject", "DVR"),
    QT_TRANSLATE_NOOP("QObject", "Model"),    QT_TRANSLATE_NOOP("QObject", "Data From"),
    QT_TRANSLATE_NOOP("QObject", "Data To"),  QT_TRANSLATE_NOOP("QObject", "File Size"),
    QT_TRANSLATE_NOOP("QObject", "Progress"), QT_TRANSLATE_NOOP("QObject", "Status")};

QString taskPercentText(uint percent) {
    return QStringLiteral("%1 %").arg(percent);
}

} // namespace

UiProcessSettingTableModel::UiProcessSettingTableModel(QObject* parent) : UiSystemTableModel(parent) {
    setColumnCount(kProcessColumns);
    setCheckBoxColumn(kProcessCheckColumn);
}

uint UiProcessSettingTableModel::taskPercent(const BackupInfo& task) {
    const uint64_t unit = task.backupRequest.progressUnit;
    if (task.totalBackupSize == 0 || unit == 0) {
        return 0;
    }
    const uint64_t units = task.totalBackupSize / unit;
    // A task smaller than one unit rounds down to no units, which would make the division below
    // one by zero.
    if (units == 0) {
        return 0;
    }
    // With a size of 1000 and a unit of 300 there are 3 whole units: 2 copied give 66, and 4
    // copied are capped to 3, giving 100 instead of 133.
    return static_cast<uint>(std::min(task.copiedUnits(), units) * 100 / units);
}

QString UiProcessSettingTableModel::statusText(int backupStatus) {
    switch (backupStatus) {
    case BACKUP_STATUS_BACKUP:
        return tr("Doing");
    case BACKUP_STATUS_COMPLETE:
        return tr("Complete");
    // Calculating and ready tasks land here too, although taskRuns in UiSavetide.cpp counts them
    // as running.
    default:
        return tr("Waiting");
    }
}

void UiProcessSettingTableModel::addBackupRow(const BackupInfo& task, const QString& recorderName) {
    appendRows(1);
    const int row = rowCount() - 1;
    setData(index(row, 0), task.uid.toString(), Qt::DisplayRole);
    setData(index(row, kProcessCheckColumn), 0, Qt::EditRole);
    setData(index(row, kProcessNumberColumn), row + 1, Qt::DisplayRole);
    setData(index(row, kProcessRecorderColumn), recorderName, Qt::DisplayRole);
    // Column 4, the model, gets no text; UiSavetide hides it.
    setData(index(row, kProcessDataFromColumn), task.backupStartDateTime.toString(kProcessTimeFormat), Qt::DisplayRole);
    setData(index(row, kProcessDataToColumn), task.backupEndDateTime.toString(kProcessTimeFormat), Qt::DisplayRole);
    setData(index(row, kProcessSizeColumn), tabletexts::gigabytesOfBytes(task.totalBackupSize), Qt::DisplayRole);
    setData(index(row, kProgressColumn), taskPercentText(taskPercent(task)), Qt::DisplayRole);
    setData(index(row, kProcessStatusColumn), statusText(task.backupStatus), Qt::DisplayRole);
}

void UiProcessSettingTableModel::updateProgress(int row, uint percent) {
    setData(index(row, kProgressColumn), taskPercentText(percent), Qt::DisplayRole);
}

QVariant UiProcessSettingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return tabletexts::columnTitle(kProcessTitles, section, orientation, role);
}
