#pragma once

// The question that the setup tree and the pages ask before they leave a page with unapplied changes: a box
// titled "Apply" with Yes, No and Cancel and no parent. Returns the QMessageBox::StandardButton pressed: Yes
// applies, No discards, Cancel stays. GUI thread only.
int askApplyModifiedConfiguration();
