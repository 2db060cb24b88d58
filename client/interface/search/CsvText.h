#pragma once

#include <QString>

// The comma-separated text of the log exports: UTF-8 files that start with a byte-order mark.
namespace CsvText {

// The cell as it stands, or in double quotes with its quotes doubled when it holds a comma, a quote or a
// line break, so that a reader finds the same cells.
QString cell(const QString& text);

// Writes the text, truncating the file; false for an empty path or a file that cannot be opened.
bool writeFile(const QString& path, const QString& text);

} // namespace CsvText
