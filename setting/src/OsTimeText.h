#pragma once

#include <string>

#include "QuorSDK.h"

namespace quorsetting {

// A KyvTime as one item text "NAME-WORD-WORD": the form's name, then its two words in signed decimal. A form
// word outside -1 to 2 has no name of its own and goes as "UNKNOWN".
std::string osTimeText(const KyvTime& time);

// Reads such a text into `time`; every '-' separates. With `countDashes` the text is taken only when it held
// exactly two. A text that does not give a name and both words leaves `time` as it was.
void readOsTimeText(const char* text, bool countDashes, KyvTime& time);

} // namespace quorsetting
