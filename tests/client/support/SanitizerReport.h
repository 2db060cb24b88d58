#pragma once

#include <QByteArray>

namespace testsupport {

// True when a program's standard error holds a report of AddressSanitizer, LeakSanitizer or UBSan.
bool hasSanitizerReport(const QByteArray& errors);

} // namespace testsupport
