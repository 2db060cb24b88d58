#include "render/LanguageFontFamily.h"

QString languageFontFamily() {
    return QString();
}
