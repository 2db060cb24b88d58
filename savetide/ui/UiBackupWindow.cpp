/*
 * Builds the main window and wires its parts: the form's requests run straight into the
 * controller, the controller's notices come back queued, and the form's backup state goes to the
 * mini window. The constructor makes these objects, connects them, lets the form refresh and
 * places both windows before the chosen start sets window flags and buttons. currentScreen_
 * remembers the last screen asked for, so that repeated show requests leave the windows in place.
 * As the window is frameless, its mouse handlers do the moving and resizing: a press records the
 * kind of drag, moves apply it and a release clears it.
 */
#include "UiBackupWindow.h"

#include "ui_UiBackupWindow.h"

#include <QFileInfo>
#include <QMouseEvent>

#include <algorithm>

#include "BackupStatus.h"
#include "CenterOnScreen.h"
#include "IfSavetideControl.h"
#include "UiMiniWindow.h"
#include "UiSavetide.h"
#include "UiTaskDatabaseNotice.h"
#include "core/CmsInfo.h"
#include "core/IfGlobalObjects.h"
#include "core/SettingUtility.h"

namespace {

constexpr int kBackupWindowLanguageCommand = 1006;
// The width in pixels of the edge zone that resizes; beginResize() and showZoneCursor() both
// measure with it.
constexpr int kBackupWindowBorder = 6;

} // namespace

UiBackupWindow::UiBackupWindow(bool visible, QWidget* parent)
    : QFrame(parent), ui_(std::make_unique<Ui::UiBackupWindow>()) {
    ui_->setupUi(this);
    applyLanguage();
    miniWindow_ = new UiMiniWindow(this);
    // The controller is its own thread object: it moved itself there when it was made.
    controller_ = new IfSavetideControl();
    mainForm_ = new UiSavetide(this);
    // Without tracking, the form would get mouse moves only while a button is held.
    mainForm_->setMouseTracking(true);
    ui_->vLayoutMain->addWidget(new UiTaskDatabaseNotice(controller_, mainForm_, this));
    ui_->vLayoutMain->addWidget(mainForm_);
    connectController();
    // Comes after connectController(), so that a request the form emits while refreshing already
    // has its receiver.
    mainForm_->refreshAll();
    // Neither start leaves the window where the system puts a new one (the top-left corner without a window
    // manager): it opens in the middle of the default screen, and a show request for no particular screen
    // finds it there.
    centerOnScreen(this, size(), currentScreen_);
    mainForm_->moveToMonitor(currentScreen_);
    centerOnScreen(miniWindow_, currentScreen_);
    if (visible) {
        startVisible();
    } else {
        startHidden();
    }
}

// The controller is made without a parent, so it is deleted here. It goes before the child
// widgets, which the base destructor deletes later, and its connections to them end with it.
UiBackupWindow::~UiBackupWindow() {
    delete controller_;
}

// A missing settings file leaves the language as it is.
void UiBackupWindow::applyLanguage() {
    if (!QFileInfo::exists(settingsFilePath(QLatin1String(kOrganisationName), QStringLiteral("cms_info")))) {
        return;
    }
    CmsInfo info;
    info.load();
    IfGlobalObjects::getInstance()->recvCmd(kBackupWindowLanguageCommand,
                                            QStringLiteral("Language=") + info.getLanguage());
}

// Needs the controller, the mini window and the form to exist already, as it connects all three.
void UiBackupWindow::connectController() {
    connect(controller_, &IfSavetideControl::closeUI, this, &QWidget::close, Qt::QueuedConnection);
    connect(controller_, &IfSavetideControl::showUI, this, qOverload<int>(&UiBackupWindow::onShowWindow),
            Qt::QueuedConnection);
    qRegisterMetaType<BACKUP_STATUS>("BACKUP_STATUS");
    connect(miniWindow_, &UiMiniWindow::showWindow, this, qOverload<>(&UiBackupWindow::onShowWindow));
    connectMainForm();
}

// The form's requests are direct: the controller fills the form's lists and records before the emit returns.
void UiBackupWindow::connectMainForm() {
    // The controller belongs to another thread, so Qt's default connection would queue these calls
    // and the form would read its lists before they were filled. Direct calls run the controller's
    // slots on the emitting thread.
    const auto direct = Qt::DirectConnection;
    IfSavetideControl* control = controller_;
    UiSavetide* form = mainForm_;
    connect(form, &UiSavetide::changeBackupState, miniWindow_, &UiMiniWindow::changeBackupState, direct);
    connect(form, &UiSavetide::connectUpdateBackupInfo, this, &UiBackupWindow::onConnectUpdateBackupInfo,
            direct);
    connect(form, &UiSavetide::getDeviceInfo, control, &IfSavetideControl::onReceiveGetDeviceInfo, direct);
    connect(form, &UiSavetide::getSettingInfo, control, &IfSavetideControl::onReceiveGetSettingInfo, direct);
    connect(form, &UiSavetide::setSettingInfo, control, &IfSavetideControl::onReceiveUpdateSettingInfo,
            direct);
    connect(form, &UiSavetide::getBackupInfo, control, &IfSavetideControl::onReceiveGetBackupInfo, direct);
    // Naming the controller as the context object ends this connection when the controller is
    // destroyed, though the receiver is a lambda.
    connect(
        form, &UiSavetide::deleteBackupInfo, control,
        [control](BackupInfo* task) { control->onReceiveDeleteBackupInfo(task); }, direct);
    connect(form, &UiSavetide::getScheduleInfo, control, &IfSavetideControl::onReceiveGetScheduleInfo,
            direct);
    connect(form, &UiSavetide::addScheduleInfo, control, &IfSavetideControl::onReceiveAddScheduleInfo,
            direct);
    connect(form, &UiSavetide::modifyScheduleInfo, control, &IfSavetideControl::onReceiveUpdateScheduleInfo,
            direct);
    connect(
        form, &UiSavetide::modifyScheduleInfoEnable, control,
        [control](ScheduleInfo* schedule, bool enable) {
            control->onReceiveUpdateScheduleInfoEnable(schedule, enable);
        },
        direct);
    connect(form, &UiSavetide::deleteScheduleInfo, control, &IfSavetideControl::onReceiveDeleteScheduleInfo,
            direct);
    connect(form, &UiSavetide::getStorageInfo, control, &IfSavetideControl::onReceiveGetStorageInfo, direct);
    connect(form, &UiSavetide::addStorageInfo, control, &IfSavetideControl::onReceiveAddStorageInfo, direct);
    connect(form, &UiSavetide::deleteStorageInfo, control, &IfSavetideControl::onReceiveDeleteStorageInfo,
            direct);
    connect(form, &UiSavetide::getReportInfo, control, &IfSavetideControl::onReceiveGetReportInfo, direct);
    qRegisterMetaType<QUuid>("QUuid");
    // Queued notices run the form's slots in the form's own thread, whichever thread emits them.
    const auto queued = Qt::QueuedConnection;
    connect(control, &IfSavetideControl::deviceInfoChanged, form, &UiSavetide::onDeviceInfoChanged, queued);
    onConnectUpdateBackupInfo(true);
    connect(control, &IfSavetideControl::scheduleInfoChanged, form, &UiSavetide::onScheduleInfoChanged,
            queued);
    connect(control, &IfSavetideControl::updateBackupTaskProgress, form,
            &UiSavetide::onUpdateBackupTaskProgress, queued);
}

// Lets the form switch the backup notices off and on again. Calls should alternate: a second true
// without a false between them adds a second connection, and each notice then arrives twice. The
// parameter hides QObject::connect, hence the qualified calls.
void UiBackupWindow::onConnectUpdateBackupInfo(bool connect) {
    if (connect) {
        QObject::connect(controller_, &IfSavetideControl::backupInfoChanged, mainForm_,
                         &UiSavetide::onBackupInfoChanged, Qt::QueuedConnection);
    } else {
        QObject::disconnect(controller_, &IfSavetideControl::backupInfoChanged, mainForm_,
                            &UiSavetide::onBackupInfoChanged);
    }
}

// The flags are set before show() because setWindowFlags() hides a window that is already visible.
void UiBackupWindow::startVisible() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ui_->btnHide->hide();
    show();
}

// Leaves the window unshown; onShowWindow() brings it up later.
void UiBackupWindow::startHidden() {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // A tool window does not end the program when it closes by itself.
    setAttribute(Qt::WA_QuitOnClose, true);
    ui_->btnClose->hide();
}

void UiBackupWindow::on_btnMinimize_clicked() {
    miniWindow_->show();
    hide();
}

void UiBackupWindow::on_btnHide_clicked() {
    hide();
}

void UiBackupWindow::on_btnClose_clicked() {
    close();
}

void UiBackupWindow::onShowWindow(int screen) {
    // For -1 or the screen already in use nothing is moved, so a window the user has dragged stays
    // where it is. A new number moves the form's monitor, the mini window and this window
    // together.
    if (screen != currentScreen_ && screen != -1) {
        currentScreen_ = screen;
        mainForm_->moveToMonitor(screen);
        centerOnScreen(miniWindow_, screen);
        // The main window by its own size: its minimum size hint is far below the 800 x 600 it has.
        centerOnScreen(this, size().isValid() ? size() : sizeHint(), screen);
    }
    miniWindow_->hide();
    show();
    activateWindow();
}

void UiBackupWindow::onShowWindow() {
    onShowWindow(-1);
}

// Qt sends LanguageChange when a translator is installed or removed. Both Close buttons get the
// same tip because each start hides one of them.
void UiBackupWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui_->labelTitle->setText(tr("Savetide"));
        ui_->btnMinimize->setToolTip(tr("Minimize"));
        ui_->btnHide->setToolTip(tr("Close"));
        ui_->btnClose->setToolTip(tr("Close"));
    }
    QFrame::changeEvent(event);
}

bool UiBackupWindow::isOverTitle(QPoint position) const {
    // A label's geometry is in its parent's coordinates, so the window position is mapped to that
    // parent first.
    return ui_->labelTitle->geometry().contains(ui_->labelTitle->parentWidget()->mapFrom(this, position));
}

// Finds the sides under the pointer. In an 800 x 600 window, x = 3 is the left side (up to 6) and
// x = 795 the right one (from 794); (3, 598) takes left and bottom at once.
void UiBackupWindow::beginResize(QPoint position) {
    resizeLeft_ = position.x() <= kBackupWindowBorder;
    resizingX_ = resizeLeft_ || position.x() >= width() - kBackupWindowBorder;
    resizeTop_ = position.y() <= kBackupWindowBorder;
    resizingY_ = resizeTop_ || position.y() >= height() - kBackupWindowBorder;
    // The corner that stays put while the left or top side is dragged, in the parent's or, for a
    // top-level window, screen coordinates.
    bottomRight_ = pos() + QPoint(width(), height());
}

void UiBackupWindow::mousePressEvent(QMouseEvent* event) {
    if (isMaximized()) {
        return;
    }
    const QPoint position = event->position().toPoint();
    beginResize(position);
    // The edge zone wins over the title, so a press on the title's outermost pixels resizes
    // instead of moving.
    if (!resizingX_ && !resizingY_ && isOverTitle(position)) {
        moving_ = true;
        pressPosition_ = event->globalPosition().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QFrame::mousePressEvent(event);
}

// The left and top sides follow the pointer until the window has shrunk to its minimum size; there they stop,
// however far the pointer jumps.
void UiBackupWindow::resizeTo(QPoint globalPosition) {
    QRect frame = geometry();
    if (resizingX_ && resizeLeft_) {
        // setLeft() keeps the right side and changes the width. With the corner at x = 900 and a
        // minimum width of 300, the left side stops at 600; without this limit the window would be
        // pushed to the right.
        frame.setLeft(std::min(globalPosition.x(), bottomRight_.x() - minimumWidth()));
    } else if (resizingX_) {
        // No limit is needed here: setGeometry() keeps the size at or above the minimum, and the
        // left side does not move.
        frame.setWidth(globalPosition.x() - x());
    }
    if (resizingY_ && resizeTop_) {
        frame.setTop(std::min(globalPosition.y(), bottomRight_.y() - minimumHeight()));
    } else if (resizingY_) {
        frame.setHeight(globalPosition.y() - y());
    }
    setGeometry(frame);
}

// Uses the same bounds as beginResize(), so the cursor shown matches what a press would do.
// Corners are tested before sides, as a corner also satisfies both side tests.
void UiBackupWindow::showZoneCursor(QPoint position) {
    const bool left = position.x() <= kBackupWindowBorder;
    const bool right = position.x() >= width() - kBackupWindowBorder;
    const bool top = position.y() <= kBackupWindowBorder;
    const bool bottom = position.y() >= height() - kBackupWindowBorder;
    if ((left && top) || (right && bottom)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if ((right && top) || (left && bottom)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (left || right) {
        setCursor(Qt::SizeHorCursor);
    } else if (top || bottom) {
        setCursor(Qt::SizeVerCursor);
    } else if (isOverTitle(position)) {
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
    }
}

void UiBackupWindow::mouseMoveEvent(QMouseEvent* event) {
    if (isMaximized()) {
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        showZoneCursor(event->position().toPoint());
    } else if (resizingX_ || resizingY_) {
        resizeTo(global);
    } else if (moving_) {
        // Adds only the distance since the last event, which is why pressPosition_ moves along: a
        // press at x = 500 followed by moves to 510 and 515 shifts the window by 10 and then 5.
        move(pos() + global - pressPosition_);
        pressPosition_ = global;
    }
    QFrame::mouseMoveEvent(event);
}

void UiBackupWindow::mouseReleaseEvent(QMouseEvent* event) {
    unsetCursor();
    moving_ = false;
    resizingX_ = false;
    resizingY_ = false;
    resizeLeft_ = false;
    resizeTop_ = false;
    QFrame::mouseReleaseEvent(event);
}
