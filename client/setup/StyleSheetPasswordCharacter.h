#pragma once

class QLineEdit;

// Makes a password edit show the character its own style sheet names ("lineedit-password-character"). An
// edit made under a parent that has a style sheet takes its own sheet without a style change, and so keeps
// the style's character until told of one; this polishes it and tells it.
void takeStyleSheetPasswordCharacter(QLineEdit* edit);
