/*
 * Fits a line edit to a text; the minimum size keeps a layout from squeezing it back.
 */
#include "setup/system/LineEditTextFit.h"

#include <QFontMetrics>
#include <QLineEdit>

void fitLineEditToText(QLineEdit* edit, const QString& text) {
    if (edit == nullptr) {
        return;
    }
    const QSize size(QFontMetrics(edit->font()).boundingRect(text).width(), edit->height());
    edit->resize(size);
    edit->setMinimumSize(size);
}
