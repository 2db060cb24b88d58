#pragma once

#include <initializer_list>

class QGridLayout;
class QSpacerItem;
class QWidget;

// How the log viewers lay out their search conditions: docked, each label stands above its field (column 2,
// rows 0, 2, 4 ...) and the spare spacers shrink away; floating, each label stands left of its field (column 1,
// rows 1, 3, 5 ...), the spacers expand and the date and time edits grow by 10.
namespace SearchConditionLayout {

constexpr int kEditMinimumWidth = 100;

void relay(bool floating, QGridLayout* grid, std::initializer_list<QWidget*> labels,
           std::initializer_list<QWidget*> edits, std::initializer_list<QSpacerItem*> spacers);

} // namespace SearchConditionLayout
