#pragma once

// The ids the dialogs give their OK and Cancel buttons in their button groups.
constexpr int kOkId = 0;
constexpr int kCancelId = 1;
