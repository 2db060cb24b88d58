/*
 * Reads the family from the shared instance on each call and caches nothing here.
 */
#include "render/LanguageFontFamily.h"

#include "core/IfGlobalObjects.h"

QString languageFontFamily() {
    return IfGlobalObjects::getInstance()->getFontFamily();
}
