#pragma once

#include "interface/setup/user/CmsUserRecord.h"
#include "setup/system/UiSystemTableModel.h"

// The client's own users in the client setup frame: twelve text columns, the check column 1, the button
// column 6, one row per user name; columns 9 to 11 hold the user's index in three sortable forms.
// GUI thread only.
class CMSUserTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 12;
    static constexpr int kCheckColumn = 1;
    static constexpr int kButtonColumn = 6;

    explicit CMSUserTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the row of the user at index, unless a row of that name is there.
    void addRecordRow(const CmsUserRecord& user, int index);
    // Rewrites the twelve cells of an existing row from the user, with the row number as its index.
    void updateRecordRow(const CmsUserRecord& user, int row);

private:
    QStringList cellsOf(const CmsUserRecord& user, int index) const;
};
