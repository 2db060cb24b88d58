#pragma once

class QLineEdit;
class QString;

// Widens a read-only line of the upgrade dialogs to a text that would not fit, and keeps it that wide.
class LineEditWidening {
public:
    static void widenToText(QLineEdit* line, const QString& text, int slack);
};
