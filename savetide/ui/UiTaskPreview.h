#pragma once

#include "DayMasks.h"
#include "UiBackupBaseDialog.h"
#include "WeeklyRunDays.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QStandardItemModel;
class QTableView;
class UiTaskSettingForm;

namespace Ui {
class UiTaskPreview;
}

// The "Weekly View" of a schedule being edited: seven days from the next day on which a run hour is still
// ahead, each with its run hours and the hours of the day before that it backs up. Shows only; its texts keep
// the language it was built in. GUI thread only.
class UiTaskPreview : public UiBackupBaseDialog {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit UiTaskPreview(UiTaskSettingForm* parent);
    ~UiTaskPreview() override;

    // Tests set the date and time the filling reads.
    void setClock(Clock clock);
    // Fills the seven days from the run hours and the day masks (index 1 Monday to 7 Sunday).
    void showSchedule(uint32_t runMask, const DayMasks& dayMasks);

public slots:
    void on_btnOK_clicked();

private:
    struct Day {
        QLabel* runDate = nullptr;
        QTableView* runTable = nullptr;
        QStandardItemModel* runModel = nullptr;
        QLabel* dataDate = nullptr;
        QTableView* dataTable = nullptr;
        QStandardItemModel* dataModel = nullptr;
    };

    void collectDays();

    Ui::UiTaskPreview* form_;
    std::array<Day, WeeklyRunDays::kDays> days_;
    Clock clock_;
};
