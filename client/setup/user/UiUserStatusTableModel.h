#pragma once

#include "QuorSetting.h"
#include "setup/system/UiSystemTableModel.h"

// The user accounts of a recorder, one row per account in list order: the check box in column 0, the number,
// name, level and description, the page's "Setting" button in column 5, and hidden sort keys in columns 8 to
// 10. The built-in "admin" row can be neither selected nor checked. GUI thread only.
class UiUserStatusTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 11;
    static constexpr int kButtonColumn = 5;
    static constexpr int kNameColumn = 2;
    // Zero-padded list position: sorting it as text sorts by position.
    static constexpr int kPositionKeyColumn = 8;

    explicit UiUserStatusTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Appends the row of the UserEntry at list position `number`.
    void updateRow(const void* record, int number) override;
};
