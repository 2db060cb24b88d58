#pragma once

#include <QString>

#include "KyvCode.h"

class QStandardItemModel;

// What the search panels do alike with a search's outcome.
namespace SearchResults {

// The error text of the code and, unless the detail is 1 (none), a line break and the detail's text.
QString errorText(KyvCode code, KyvCode detail);

// Keeps the `most` rows with the highest numbers in `numberColumn`, sorted by it.
void keepLastRows(QStandardItemModel* model, int numberColumn, int most);

} // namespace SearchResults
