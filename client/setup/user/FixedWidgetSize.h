#pragma once

#include <QWidget>

// The fitting of the setup pages' tables: fixing a size is setting its minimum and maximum to it.
inline void fixWidgetWidth(QWidget* widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

inline void fixWidgetHeight(QWidget* widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}
