#pragma once

#include "QuorCapability.h"

class QAbstractButton;
class QComboBox;
class UiSetupSliderEditForm;

// Setup controls filled from capability items: a status of 1 enables a control, 0 and 2 disable it (a
// check box only follows 0), and any other status leaves it as it is. Null controls or items are left
// alone. GUI thread only.

// Range and default of a number item on a slider cell (the cell counts its value from its minimum).
void applyCapabilityToSpinBox(UiSetupSliderEditForm* form, const CapabilityNumberItem* item);
// Appends the texts of the list's entries to the box; entries already there stay.
void appendCapabilityEntries(QComboBox* box, const CapabilityListValue& list);
// Appends the numbers 1 to count as texts: the entries of a list that a capability file gives by its length.
void appendNumberEntries(QComboBox* box, int count);
// Appends the list's entries to the box (entries already there stay) and selects the item's default
// index, counted from 1 when oneBased is set.
void applyCapabilityToComboBox(QComboBox* box, const CapabilityListItem* item, bool oneBased);
// Enabled unless the status is 0, checked when the default is not 0.
void applyCapabilityToCheckBox(QAbstractButton* box, const CapabilityNumberItem* item);
// Widens the box so that its widest entry (or seven "x" when empty) fits.
void adjustComboBoxMinimumWidth(QComboBox* box);
