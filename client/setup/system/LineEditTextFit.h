#pragma once

class QLineEdit;
class QString;

// Sizes the edit to the width of the text in the edit's font at its current height, and makes that its
// least size; nothing for a null edit.
void fitLineEditToText(QLineEdit* edit, const QString& text);
