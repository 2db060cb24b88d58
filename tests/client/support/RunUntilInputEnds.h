#pragma once

// A window program of the X tests runs until its test closes the program's standard input.
int runUntilInputEnds();
