/*
 * Measures the text in the line's own font and leaves the line alone when the text already fits.
 */
#include "setup/user/LineEditWidening.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QString>

void LineEditWidening::widenToText(QLineEdit* line, const QString& text, int slack) {
    const int width = QFontMetrics(line->font()).horizontalAdvance(text);
    if (width > line->width()) {
        line->resize(width + slack, line->height());
        line->setMinimumSize(line->size());
    }
}
