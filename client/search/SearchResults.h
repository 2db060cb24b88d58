#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

#include "KyvCode.h"
#include "QuorSDK.h"

class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;

// What the search panels do alike with a search's outcome.
namespace SearchResults {

// The error text of the code and, unless the detail is 1 (none), a line break and the detail's text.
QString errorText(KyvCode code, KyvCode detail);

// Keeps the `most` rows with the highest numbers in `numberColumn`, sorted by it.
void keepLastRows(QStandardItemModel* model, int numberColumn, int most);

// After a page was appended: the `most` last rows kept, the bottom shown, and sorting on again (by the
// current indicator).
void showPage(QTableView* table, QStandardItemModel* model, int numberColumn, int most);

// Asks for a CSV file and writes the table into it with its header, the hidden "No." column included; with no
// rows nothing is asked, and a cancelled dialog writes nothing.
void exportTable(QWidget* panel, const QString& caption, QStandardItemModel* model);

// The request for the page after a full one starts just after its last entry.
void startAfter(KyvTime& start, const KyvTime& last);

// The camera cell: the camera's number from 1, empty for none (-1); the index itself under `role`.
QStandardItem* cameraItem(int32_t channel, int role);

// The time cell: the recorder's seconds shown with their UTC digits; the time itself under `role`.
QStandardItem* timeItem(uint32_t seconds, int role);

// A recorder's NUL-terminated 8-bit text in a field of `size` bytes.
QString latin1Text(const char* text, size_t size);

} // namespace SearchResults
