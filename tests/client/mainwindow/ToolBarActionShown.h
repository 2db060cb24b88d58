#pragma once

class QToolBar;
class QWidget;

namespace mainwindowtest {

// Whether the action of the tool bar that holds the button is visible; a failure of the test when none does.
bool actionShown(const QToolBar* bar, QWidget* button);

} // namespace mainwindowtest
