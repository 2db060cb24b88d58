#pragma once

#include <QString>

// The font family of the user-interface language, which the overlay text is drawn in.
QString languageFontFamily();
