/*
 * Builds error texts from the global holder's translations and trims result tables to a row limit.
 */
#include "search/SearchResults.h"

#include <QStandardItemModel>

#include "interface/shell/UiGlobalHolder.h"

namespace SearchResults {

QString errorText(KyvCode code, KyvCode detail) {
    constexpr KyvCode kNoDetail = 1;
    QString text = UiGlobalHolder::getInstance()->getErrorText(code);
    if (detail != kNoDetail)
        text += u'\n' + UiGlobalHolder::getInstance()->getErrorText(detail);
    return text;
}

void keepLastRows(QStandardItemModel* model, int numberColumn, int most) {
    if (model->rowCount() <= most)
        return;
    // Ascending order puts the lowest numbers on top, so 1005 rows with a limit of 1000 lose the
    // first 5.
    model->sort(numberColumn, Qt::AscendingOrder);
    model->removeRows(0, model->rowCount() - most);
}

} // namespace SearchResults
