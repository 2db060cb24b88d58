/*
 * Searches the text for the sanitizers' own names, and for "runtime error", the words in UBSan's
 * messages.
 */
#include "SanitizerReport.h"

namespace testsupport {

bool hasSanitizerReport(const QByteArray& errors) {
    return errors.contains("AddressSanitizer") || errors.contains("LeakSanitizer") ||
           errors.contains("runtime error");
}

} // namespace testsupport
