#pragma once

// The number of view ports of a division mode: 1, 4, 9, 16, 8, 13, 25 and 36 for the modes 0 to 7, 0 for
// any other value.
int getDivisionModeWindowCount(int mode);
