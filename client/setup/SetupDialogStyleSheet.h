#pragma once

#include <QString>

// The look shared by the setup dialogs: fonts, backgrounds, borders, tabs, buttons, progress bars and the
// drawn check and radio indicators.
QString setupDialogStyleSheet();
