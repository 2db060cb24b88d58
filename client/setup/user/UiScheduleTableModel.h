#pragma once

#include "setup/system/UiSystemTableModel.h"

// The rows of the schedule overview: a short name, a description and a cell for the row's "View" button;
// a row's key is its two texts. GUI thread only.
class UiScheduleTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    static constexpr int kButtonColumn = 2;

    explicit UiScheduleTableModel(QObject* parent = nullptr);

    // Appends the row unless one has this name and description.
    void addRow(QString name, QString description) override;
};
