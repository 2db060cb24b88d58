#pragma once

// The constant's name of a result or event code, or "" when the code has none.
const char* kyvCodeName(int code);
