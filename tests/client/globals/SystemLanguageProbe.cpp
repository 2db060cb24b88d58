// Prints the client's name for the system language, as the locale environment of its start sets it.
#include <cstdio>

#include "core/CmsInfo.h"

int main() {
    std::fputs(CmsInfo::getSystemLanguage().toUtf8().constData(), stdout);
    return 0;
}
