#pragma once

#include <QString>

class QAction;

// Tool tips of the image buttons are their captions translated in the main window's context. A caption
// goes through a fixed Latin-1 buffer first, so one that does not fit leaves the tool tip as it was.

// Copies the Latin-1 form of text with its terminating zero into buffer; false (buffer untouched) when the
// text has size or more characters.
bool getQStringStr(const QString& text, char* buffer, int size);

// The translation of text in the context "MainWindow" through a buffer of bufferSize bytes; false when the
// text does not fit, and toolTip is then left alone.
bool translateToolTip(const QString& text, int bufferSize, QString* toolTip);

// Sets the action's tool tip from text as above; false when the text does not fit.
bool setTranslatedToolTip(QAction* action, const QString& text, int bufferSize);
