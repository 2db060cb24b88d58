/*
 * Translates between FourCCs and format codes by linear search; the first match wins, and an
 * unknown FourCC leaves the caller's code untouched.
 */
#include "FormatCodes.h"

namespace Pux {

bool codeOfFourCC(std::span<const FormatCode> table, uint32_t fourCC, uint32_t& code) {
    for (const FormatCode& entry : table) {
        if (entry.fourCC == fourCC) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

uint32_t fourCCOfCode(std::span<const FormatCode> table, uint32_t code) {
    for (const FormatCode& entry : table) {
        if (entry.code == code) {
            return entry.fourCC;
        }
    }
    return 0;
}

} // namespace Pux
