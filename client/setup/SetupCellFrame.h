#pragma once

class QHBoxLayout;
class QWidget;

// The frame every setup cell widget shares: no contents margins, background filled, one horizontal layout
// with spacing 0 and the given margins around a centred control that takes the focus only from a click and
// receives the focus given to the cell.
QHBoxLayout* frameCentredCellControl(QWidget* cell, QWidget* control, int margin);
