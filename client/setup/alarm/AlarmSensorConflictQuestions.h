#pragma once

// The questions of the alarm rule's sensor tables when a sensor level chosen as a condition is also chosen
// as a reset, or the other way round: a box titled "Apply" with the question icon, "Yes" and "Cancel" and no
// close button. Each returns the QMessageBox::StandardButton pressed; only Yes goes on. GUI thread only.

// Asked when a condition level is chosen that the reset side holds.
int confirmResetConflict();
// Asked when a reset level is chosen that the condition side holds.
int confirmConditionConflict();
