#pragma once

#include <QVariant>

// One overlay that an owner describes for the renderer: drawn while visible, its five values read by the
// slot it is put in. The renderer keeps its own copies, all hidden at first.
struct VideoOverlayItem {
    bool visible = false;
    QVariant param1;
    QVariant param2;
    QVariant param3;
    QVariant param4;
    QVariant param5;
};
