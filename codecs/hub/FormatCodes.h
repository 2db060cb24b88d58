#pragma once

#include <cstdint>
#include <span>

namespace Pux {

// A codec class's pixel-format code for a FourCC.
struct FormatCode {
    uint32_t fourCC;
    uint32_t code;
};

// The code of a FourCC in the table; false when it has none.
bool codeOfFourCC(std::span<const FormatCode> table, uint32_t fourCC, uint32_t& code);
// The FourCC of a code in the table, 0 when it has none.
uint32_t fourCCOfCode(std::span<const FormatCode> table, uint32_t code);

} // namespace Pux
