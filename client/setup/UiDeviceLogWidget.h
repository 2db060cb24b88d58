#pragma once

#include <QPointer>

#include "widgets/UiSplitterToolWidget.h"

class UiTitleBarButton;

// The tool window of the device log viewer. Its title bar carries its own dock and float-out buttons, and
// the floating copy's bar pin, dock and float-out, which move the copy between three placements: pinned
// (the pane in its own place), docked (the copy in the main window's strip) and floating (a free window).
// The pane only reports a new placement; the main window places the copy and shows it. GUI thread only.
class UiDeviceLogWidget : public UiSplitterToolWidget {
    Q_OBJECT

public:
    enum Placement { Pinned = 1, Docked = 2, Floating = 3 };

    // extra goes to the container's last argument.
    UiDeviceLogWidget(QWidget* parent, int extra);
    ~UiDeviceLogWidget() override;

    int placement() const { return placement_; }

signals:
    void deviceLogPinned();
    void deviceLogDock();
    void deviceLogFloating();

public slots:
    void floattingWindow() override;
    void onPinned();
    void onDock();
    void onFloating();
    void onDestroyFloatingWindow();

private:
    UiTitleBarButton* makeButton(QWidget* parent, const char* image);
    void leavePinned(int placement);
    void switchPlacement(int placement);
    void giveCopyButtons(UiSplitterToolWidget* copy);
    void restoreCopySize(UiSplitterToolWidget* copy, int placement);

    UiTitleBarButton* dockButton_;
    UiTitleBarButton* floatOutButton_;
    // The floating copy's, made when the copy first leaves the pinned placement; they go with the copy.
    QPointer<UiTitleBarButton> copyPinButton_;
    QPointer<UiTitleBarButton> copyDockButton_;
    QPointer<UiTitleBarButton> copyFloatOutButton_;
    // The copy whose end pins the pane; it may outlive the container's link to it (a closed copy).
    QPointer<UiSplitterToolWidget> watchedCopy_;
    int placement_ = Pinned;
};
