#pragma once

#include <QByteArray>
#include <QStringList>

namespace programtest {

// The program folder's demo-seed run to its end with these arguments: it writes the data folder that the
// environment names as the demo does. Whether it ended with status 0 within 20 s; `errors`, when given, gets
// its standard error.
bool runDemoSeed(const QStringList& arguments, QByteArray* errors = nullptr);

} // namespace programtest
