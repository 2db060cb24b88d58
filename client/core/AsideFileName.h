#pragma once

#include <QString>

// A name beside `path` for a copy set aside: "<path><suffix>", else "<path><suffix>.1", "<path><suffix>.2",
// ..., the first that nothing takes, so that a file set aside never replaces one set aside before. Any
// thread.
QString freeAsideName(const QString& path, const QString& suffix);
