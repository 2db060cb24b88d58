#pragma once

class QWidget;

// The outcome of a set, add or delete that a setup page or dialog sent to a recorder. The result 1 passes
// silently and gives true. Any other result shows the caution box with the code's error text, or for 0 (the
// recorder busy or gone) the text that asks to apply again, and gives false: the caller then keeps its
// modified flag, so that a refused change is not taken for a saved one. Gets do not come here. GUI thread.
bool cautionUnlessApplied(int result, QWidget* parent = nullptr);
