#pragma once

#include <QString>

// Whether something takes the path: a file, a folder, or a link, dangling or not. Any thread.
bool pathTaken(const QString& path);

// A name beside `path` for a copy set aside: "<path><suffix>", else "<path><suffix>.1", "<path><suffix>.2",
// ..., the first that nothing takes, so that a file set aside never replaces one set aside before. Any
// thread.
QString freeAsideName(const QString& path, const QString& suffix);
