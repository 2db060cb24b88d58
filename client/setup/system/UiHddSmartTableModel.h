#pragma once

#include <QStringList>

#include "setup/system/UiSystemTableModel.h"

// The S.M.A.R.T. attributes of a disk: seven centred columns (ID, description, raw value, value, worst
// value, threshold, status), the newest attribute at the top. GUI thread only.
class UiHddSmartTableModel : public UiSystemTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 7;

    explicit UiHddSmartTableModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Inserts the texts as row 0, text i in column i, unless a row has the same ID and description; an
    // empty list adds nothing.
    void addAttributeRow(const QStringList& texts);

private:
    bool holdsAttribute(const QString& id, const QString& description) const;
};
