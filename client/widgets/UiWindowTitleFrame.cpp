#include "widgets/UiWindowTitleFrame.h"

#include "ui_UiWindowTitleFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include "core/AppType.h"
#include "core/IPCServer.h"
#include "core/SettingUtility.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiDesktopControl.h"
#include "widgets/UiPowerDialog.h"
#include "widgets/UiSystemInfo.h"

namespace {

constexpr int kMinimizedCommand = 2003;
constexpr int kTitleHeight = 41;
constexpr int kVisualSearchTitleHeight = 15;
constexpr char kPowerDialogName[] = "PowerDialog";
constexpr char kSystemInfoName[] = "UiSystemInfo";
constexpr char kIconStyleSheet[] = "background-image: url(./images/ProductTitleBar/product_qv.png);"
                                   "background-repeat: no-repeat; background-position: top left;";

// Set by a key press with Alt alone, cleared by any mouse button: a close request then comes from Alt+F4.
bool altHeld = false;
// The number of the next screen image of this process.
int nextScreenImage = 1;

bool isMouseButton(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
}

bool isKeyMoveOrWheel(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::MouseMove || type == QEvent::Wheel;
}

// A window just hidden (the login panel) can stay active for a moment; a hidden window cannot be grabbed.
QWidget* screenImageSource() {
    QWidget* window = QApplication::activeWindow();
    if ((window == nullptr || !window->isVisible()) && QApplication::focusWidget() != nullptr) {
        window = QApplication::focusWidget()->window();
    }
    return window != nullptr && window->isVisible() ? window : nullptr;
}

} // namespace

UiWindowTitleFrame::UiWindowTitleFrame(QWidget* parent)
    : QFrame(parent), form_(new Ui::UiWindowTitleFrame), desktopControl_(new UiDesktopControl(this)),
      monitorTable_(&IfMonitorSetting::getMonitorInfo()) {
    form_->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(tr("QV7100"));
    switchWindowTitleBar();
}

UiWindowTitleFrame::~UiWindowTitleFrame() {
    delete form_;
    delete desktopControl_;
}

void UiWindowTitleFrame::setMainWindow(QWidget* window) {
    QLayoutItem* item = form_->vLayoutMain->takeAt(1);
    if (item != nullptr) {
        if (item->widget() != window) {
            delete item->widget();
        }
        delete item;
    }
    form_->vLayoutMain->addWidget(window);
}

void UiWindowTitleFrame::setScreen(int screen) {
    desktopControl_->moveToScreen(screen);
    if (screen != 0) {
        setPrimaryInstance(false);
    } else {
        primary_ = true;
        for (int monitor = 1;
             monitor < IfMonitorSetting::kMonitorCount && monitor < monitorTable_->screenCount; ++monitor) {
            switch (monitorTable_->appTypes[monitor]) {
            case APPTYPE_EMAP:
                emit setEmapIndex(monitor);
                break;
            case APPTYPE_EVENTLOG:
                emit setEventLogIndex(monitor);
                break;
            case APPTYPE_POS:
                emit setPosLogIndex(monitor);
                break;
            case APPTYPE_ALARM:
                emit setAlarmLogIndex(monitor);
                break;
            default:
                break;
            }
        }
    }
    emit setIndex(screen);
}

void UiWindowTitleFrame::setPrimaryInstance(bool primary) {
    primary_ = primary;
    if (!primary) {
        setWindowTitle(QStringLiteral("PLDConsole"));
    }
}

QString UiWindowTitleFrame::screenImageFolder() {
    QString folder = getDataPath();
    if (folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    return folder;
}

bool UiWindowTitleFrame::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
    if (isMouseButton(type)) {
        altHeld = false;
    } else if (type == QEvent::KeyPress) {
        altHeld = static_cast<QKeyEvent*>(event)->modifiers() == Qt::AltModifier;
    }
    if (type == QEvent::Close && refusesClose(object)) {
        event->ignore();
        return true;
    }
    if (blocksInput(event)) {
        qDebug() << "event" << event << object;
        return true;
    }
    if (type == QEvent::KeyPress && handleShortcut(event)) {
        return true;
    }
    return QFrame::eventFilter(object, event);
}

bool UiWindowTitleFrame::refusesClose(QObject* object) const {
    return object == this ? !closeAllowed_ : altHeld;
}

bool UiWindowTitleFrame::blocksInput(QEvent* event) const {
    const QEvent::Type type = event->type();
    if (inputMode_ == kInputOpen) {
        return false;
    }
    if (inputMode_ == kInputKeysBlocked) {
        return isKeyMoveOrWheel(type);
    }
    return isKeyMoveOrWheel(type) || isMouseButton(type);
}

bool UiWindowTitleFrame::handleShortcut(QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::ControlModifier) {
        return false;
    }
    if (key->key() == Qt::Key_P) {
        qDebug("-------------printscreen!!!!");
        saveScreenImage();
        return true;
    }
    if (key->key() == Qt::Key_D) {
        debugInformation_ = debugInformation_ == 0 ? 1 : 0;
        return true;
    }
    return false;
}

void UiWindowTitleFrame::saveScreenImage() {
    // Without a window manager no window may be active and the focus may be nowhere: then the frame itself.
    QWidget* window = screenImageSource();
    if (window == nullptr) {
        window = this->window();
    }
    const QPixmap image = window->screen()->grabWindow(window->winId());
    const QString folder = screenImageFolder();
    QDir().mkpath(folder);
    const QString path = QStringLiteral("%1/image%2.bmp").arg(folder).arg(nextScreenImage++);
    if (image.isNull() || !image.save(path, "BMP")) {
        qWarning() << "screen image not written:" << path;
        showMessageBox(tr("Warning"), tr("The screen image could not be written to %1.").arg(path),
                       MessageBoxWarning, this);
        return;
    }
    // The image is on disk before the operator pulls a removable drive.
    QProcess sync;
    sync.start(QStringLiteral("sync"), QStringList());
    if (!sync.waitForFinished(kSyncPatienceMs)) {
        qWarning() << "sync did not end in time:" << sync.errorString();
        sync.kill();
        sync.waitForFinished();
    }
}

void UiWindowTitleFrame::SetupBtnChecked(bool checked) {
    form_->btnSetup->setChecked(checked);
}

void UiWindowTitleFrame::on_btnPower_clicked() {
    auto* dialog = findChild<UiPowerDialog*>(QLatin1String(kPowerDialogName));
    if (powerPopup_ != nullptr) {
        return;
    }
    powerPopup_ = new UiBaseWidget(this, QStringLiteral("  %1").arg(tr("Power")), 0, false, 0);
    if (dialog == nullptr) {
        dialog = new UiPowerDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setObjectName(QLatin1String(kPowerDialogName));
        QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
        if (mainWindow != nullptr) {
            connect(dialog, SIGNAL(exitApplication()), mainWindow, SLOT(begeinCloseProcess()),
                    Qt::QueuedConnection);
            connect(dialog, SIGNAL(loginWithDifferentUser()), mainWindow, SLOT(loginWithDifferentUser()),
                    Qt::DirectConnection);
        }
        connect(dialog, &QDialog::rejected, this, &UiWindowTitleFrame::closePowerDialog,
                Qt::QueuedConnection);
        connect(dialog, &UiPowerDialog::minimizeMainwindow, this,
                &UiWindowTitleFrame::on_btnMinimize_clicked);
        connect(dialog, &UiPowerDialog::startCompactMode, this, &UiWindowTitleFrame::switchComapct);
        connect(this, &UiWindowTitleFrame::sendComapctModeSetting, dialog, &UiPowerDialog::startToShow);
    }
    emit getCompactModeSetting();
    powerPopup_->setResizable(false);
    powerPopup_->setWindowModality(Qt::WindowModal);
    powerPopup_->setContentWidget(dialog);
    powerPopup_->floattingWindow();
    powerPopup_->show();
}

void UiWindowTitleFrame::on_btnMinimize_clicked() {
    if (isMinimized()) {
        showNormal();
        return;
    }
    if (onFirstScreen()) {
        sendMinimizedNotice(true);
    }
    showMinimized();
}

void UiWindowTitleFrame::sendMinimizedNotice(bool minimized) const {
    UiGlobalHolder::getInstance()->sendToLocalChannel(IPCServer::RouteToOthers, kMinimizedCommand,
                                                      minimized ? QStringLiteral("Minimized=TRUE")
                                                                : QStringLiteral("Minimized=FALSE"));
}

bool UiWindowTitleFrame::onFirstScreen() const {
    return desktopControl_->currentScreen() == 0;
}

void UiWindowTitleFrame::on_btnInfo_clicked() {
    if (findChild<UiSystemInfo*>(QLatin1String(kSystemInfoName)) != nullptr) {
        return;
    }
    auto* information = new UiSystemInfo(this, debugInformation_ != 0);
    information->setObjectName(QLatin1String(kSystemInfoName));
    information->show();
}

void UiWindowTitleFrame::on_btnClose_clicked() {
    emit closeMsg();
}

void UiWindowTitleFrame::onShowTitle(int visible) {
    form_->frameTitle->setVisible(visible != 0);
}

void UiWindowTitleFrame::setCompactModeSettingToStart(int setting) {
    emit sendComapctModeSetting(setting);
}

void UiWindowTitleFrame::closePowerDialog() {
    delete powerPopup_;
    powerPopup_ = nullptr;
}

void UiWindowTitleFrame::switchVisualSearchTitleBar() {
    form_->labelIcon->setStyleSheet(QString());
    QFont font = form_->labelIcon->font();
    font.setWeight(QFont::Bold);
    form_->labelIcon->setFont(font);
    form_->labelIcon->setText(QStringLiteral("    Visual Search"));
    setTitleButtonsVisible(false);
    form_->btnClose->show();
    form_->labelIcon->setFixedHeight(kVisualSearchTitleHeight);
    form_->frameTitle->setFixedHeight(kVisualSearchTitleHeight);
}

void UiWindowTitleFrame::switchWindowTitleBar() {
    setTitleButtonsVisible(primary_);
    form_->btnClose->hide();
    form_->frameTitle->setFixedHeight(kTitleHeight);
    form_->labelIcon->setFixedHeight(kTitleHeight);
    form_->labelIcon->setText(QString());
    QFont font = form_->labelIcon->font();
    font.setBold(true);
    form_->labelIcon->setFont(font);
    form_->labelIcon->setStyleSheet(QLatin1String(kIconStyleSheet));
}

void UiWindowTitleFrame::setTitleButtonsVisible(bool visible) {
    for (QWidget* button :
         {static_cast<QWidget*>(form_->btnSetup), static_cast<QWidget*>(form_->btnInfo),
          static_cast<QWidget*>(form_->btnPower), static_cast<QWidget*>(form_->btnMinimize)}) {
        button->setVisible(visible);
    }
}

void UiWindowTitleFrame::on_btnSetup_clicked() {
    emit switchtoSetup();
}

void UiWindowTitleFrame::onSeteInputMode(int mode) {
    inputMode_ = mode;
}

void UiWindowTitleFrame::onCloseAp() {
    closeAllowed_ = true;
    close();
}

void UiWindowTitleFrame::moveEvent(QMoveEvent* event) {
    desktopControl_->moveToNeighbourScreen(event);
    QFrame::moveEvent(event);
}

void UiWindowTitleFrame::showEvent(QShowEvent* event) {
    if (onFirstScreen()) {
        sendMinimizedNotice(false);
    }
    switchWindowTitleBar();
    QFrame::showEvent(event);
    if (!keepGeometry_) {
        // Without a window manager (a bare X server) nothing grows a full-screen window: it takes its
        // screen's geometry itself.
        setGeometry(screen()->geometry());
        showFullScreen();
    }
}

void UiWindowTitleFrame::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QFrame::changeEvent(event);
}

void UiWindowTitleFrame::retranslate() {
    form_->retranslateUi(this);
    setWindowTitle(primary_ ? tr("QV7100") : QStringLiteral("PLDConsole"));
}
