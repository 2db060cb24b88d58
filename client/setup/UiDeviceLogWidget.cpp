/*
 * Turns clicks on title-bar buttons into moves of the log pane's floating copy. Dock and float-out
 * both go through leavePinned, which has the base class make a copy if there is none, and then
 * switchPlacement, which fits the copy's buttons and size to the target; the signal goes out last.
 * onPinned works the other way round: it announces first and then gives up the copy. placement_
 * ties the steps together: Pinned means the next copy still needs its buttons, another value that
 * it has them.
 */
#include "setup/UiDeviceLogWidget.h"

#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace {

constexpr int kTitleButtonSize = 15;
// Items of the copy's title bar after the label, pin, dock and float-out: what the container gave it.
constexpr int kFirstCopyItem = 4;
constexpr int kSecondCopyItem = 5;

} // namespace

UiDeviceLogWidget::UiDeviceLogWidget(QWidget* parent, int extra)
    : UiSplitterToolWidget(parent, QStringLiteral(" %1").arg(tr("Device Log Viewer")), 0, extra, true) {
    UiTitleWidget* title = getTitleWidget();
    dockButton_ = makeButton(title, "dock");
    floatOutButton_ = makeButton(title, "floattingout");
    // The container's own first button makes way for these two; inserting at 0 twice, float-out
    // before dock, leaves dock in front.
    title->removeButton(0);
    title->insertWidget(0, floatOutButton_);
    title->insertWidget(0, dockButton_);
    connect(dockButton_, &QPushButton::clicked, this, &UiDeviceLogWidget::onDock);
    connect(floatOutButton_, &QPushButton::clicked, this, &UiDeviceLogWidget::onFloating);
}

// The copy is a child of the pane and goes after this destructor: its end must not reach this pane.
UiDeviceLogWidget::~UiDeviceLogWidget() {
    // watchedCopy_ is a QPointer, so it is already null when the copy ended first.
    if (watchedCopy_ != nullptr) {
        disconnect(watchedCopy_, &QObject::destroyed, this, &UiDeviceLogWidget::onDestroyFloatingWindow);
    }
}

UiTitleBarButton* UiDeviceLogWidget::makeButton(QWidget* parent, const char* image) {
    auto* button = new UiTitleBarButton(parent);
    button->setFixedSize(kTitleButtonSize, kTitleButtonSize);
    // arg replaces every %1 at once: with "dock" the three states load dock-up.png, dock-on.png
    // and dock-dw.png. The paths are relative to the working directory.
    button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(./images/BaseWidget/Title/%1-up.png);}"
                                         "QPushButton:hover{border-image:url(./images/BaseWidget/Title/%1-on.png);}"
                                         "QPushButton:pressed{border-image:url(./images/BaseWidget/Title/%1-dw.png);}")
                              .arg(QLatin1String(image)));
    return button;
}

void UiDeviceLogWidget::floattingWindow() {
    onFloating();
}

void UiDeviceLogWidget::onDock() {
    leavePinned(Docked);
    emit deviceLogDock();
}

void UiDeviceLogWidget::onFloating() {
    leavePinned(Floating);
    emit deviceLogFloating();
}

void UiDeviceLogWidget::leavePinned(int placement) {
    if (getFloatWindow() == nullptr) {
        // The qualified call matters: this class's override leads back through onFloating to this
        // method and would recurse without end.
        UiSplitterToolWidget::floattingWindow();
    }
    switchPlacement(placement);
}

void UiDeviceLogWidget::onPinned() {
    emit deviceLogPinned();
    if (UiSplitterToolWidget* copy = getFloatWindow()) {
        // Cut before the copy is given up: its end, if it came later, could otherwise reset
        // placement_ after a new copy had been docked or floated.
        disconnect(copy, &QObject::destroyed, this, &UiDeviceLogWidget::onDestroyFloatingWindow);
        watchedCopy_ = nullptr;
        copy->floattingWindow();
    }
    placement_ = Pinned;
}

void UiDeviceLogWidget::onDestroyFloatingWindow() {
    // Back to Pinned, so that switchPlacement fits buttons to the next copy.
    placement_ = Pinned;
}

// The main window switches the copy's updates on again once it has placed it.
void UiDeviceLogWidget::switchPlacement(int placement) {
    UiSplitterToolWidget* copy = getFloatWindow();
    if (copy == nullptr) {
        return;
    }
    UiTitleWidget* title = copy->getTitleWidget();
    copy->setUpdatesEnabled(false);
    copy->setResizable(placement == Floating);
    // placement_ still holds the old value here. From Pinned the copy needs its buttons; otherwise
    // it has them and only its size may need restoring.
    if (placement_ == Pinned) {
        giveCopyButtons(copy);
    } else {
        restoreCopySize(copy, placement);
    }
    const bool docked = placement == Docked;
    copyPinButton_->show();
    copyDockButton_->setHidden(docked);
    copyFloatOutButton_->setHidden(!docked);
    // One of the two items shows at a time: docked hides item 4 and shows item 5, floating the
    // reverse.
    title->setItemHidden(kFirstCopyItem, docked);
    title->setItemHidden(kSecondCopyItem, !docked);
    placement_ = placement;
}

// The copy's own float button gives way to pin, dock and float-out; its other buttons stay after them.
void UiDeviceLogWidget::giveCopyButtons(UiSplitterToolWidget* copy) {
    UiTitleWidget* title = copy->getTitleWidget();
    copyPinButton_ = makeButton(title, "fixedleft");
    copyDockButton_ = makeButton(title, "dock");
    copyFloatOutButton_ = makeButton(title, "floattingout");
    connect(copyPinButton_, &QPushButton::clicked, this, &UiDeviceLogWidget::onPinned);
    connect(copyDockButton_, &QPushButton::clicked, this, &UiDeviceLogWidget::onDock);
    connect(copyFloatOutButton_, &QPushButton::clicked, this, &UiDeviceLogWidget::onFloating);
    if (title->floattingButton() != nullptr) {
        title->removeButton(0);
    }
    title->insertWidget(0, copyFloatOutButton_);
    title->insertWidget(0, copyDockButton_);
    title->insertWidget(0, copyPinButton_);
    connect(copy, &QObject::destroyed, this, &UiDeviceLogWidget::onDestroyFloatingWindow);
    watchedCopy_ = copy;
}

// A copy that docks leaves full size first; one that floats out leaves its minimum size.
void UiDeviceLogWidget::restoreCopySize(UiSplitterToolWidget* copy, int placement) {
    if (placement == Docked && copy->getWidgetStates() == MaximumState) {
        copy->maximumWindow();
        copy->getTitleWidget()->maximumButtonClicked();
    } else if (placement == Floating && copy->getWidgetStates() == MinimumState) {
        copy->restoreWidget();
        copy->getTitleWidget()->setMinimumState(false);
    }
}
