#pragma once

#include "core/DvrConnectionInfo.h"
#include "setup/system/UiSystemTableModel.h"

// The recorder entries of the recorder list page and of its search table: nine text columns, the check
// column 1, one row per entry id. A row shows an entry as it was when added. GUI thread only.
class NVRListTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 9;
    static constexpr int kIdColumn = 0;
    static constexpr int kCheckColumn = 1;
    static constexpr int kUserNameColumn = 6;
    static constexpr int kStatusColumn = 8;

    explicit NVRListTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the entry's row numbered index + 1, unless a row of its id is there.
    void addRecordRow(const DvrConnectionInfo& entry, int index);
};
