/*
 * Registration by name lets queued connections copy the type's values.
 */
#include "interface/search/KyvDateTime.h"

void KyvDateTime::registerMetaType() {
    qRegisterMetaType<KyvDateTime>("KyvDateTime");
}
