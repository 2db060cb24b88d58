/*
 * Builds a tool bar with split, backup, alarm and other buttons, and turns each channel entry of
 * the split menu into a view mode number for sendSwitchViewMode. Alarms drive a blink:
 * onRefreshAlarmTrigger() starts the timer when blinkRule_ agrees, and each timeout asks the rule
 * which look the alarm button shows and whether to stop. The buttons are made first, since the
 * menus, the indicator and the placing step all use them.
 */
#include "widgets/UiCommonToolBar.h"

#include "widgets/BaseToolButton.h"
#include "widgets/ImageButtonStyleSheet.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"
#include "widgets/UiToolMenu.h"

#include <QLayout>
#include <QPushButton>

namespace {

constexpr int kCommonButtonHeight = 39;
// In milliseconds, so the alarm button's look is decided once a second.
constexpr int kAlarmInterval = 1000;

const QString kPreviewFolder = QStringLiteral("./images/ToolBar/preview");
const QString kSplitFolder = QStringLiteral("./images/ToolBar/split");
const QString kCommonFolder = QStringLiteral("./images/ToolBar/common");
const QString kPlaybackFolder = QStringLiteral("./images/ToolBar/playback");

const QString kTabFolder = QStringLiteral("./images/Tab");

} // namespace

UiCommonToolBar::UiCommonToolBar(QWidget* parent) : UiToolBar(parent) {
    layout()->setSpacing(0);
    layout()->setContentsMargins(0, 0, 0, 0);
    makeButtons();
    makeSplitMenu();
    makeBackupMenu();
    prepareAlarmIndicator();
    placeButtons();
}

UiCommonToolBar::~UiCommonToolBar() {
    // Runs before the members are destroyed, so no timeout can reach the alarm button after that.
    alarmTimer_.stop();
}

void UiCommonToolBar::makeButtons() {
    // A plain child widget that Qt deletes with the tool bar, unlike the wrappers below, which
    // smart pointers hold.
    enlargeButton_ = new QPushButton(this);
    enlargeButton_->setFixedSize(15, kCommonButtonHeight);
    enlargeButton_->setFocusPolicy(Qt::NoFocus);
    enlargeButton_->setStyleSheet(borderlessButtonStyleSheet(kTabFolder, QStringLiteral("enlarge")));
    snapshotButton_ = std::make_unique<UiToolButton>(QStringLiteral("Snapshot"), kPreviewFolder,
                                                     QStringLiteral("snapshot"), this);
    splitButton_ =
        std::make_unique<UiToolButton>(QStringLiteral("Split"), kSplitFolder, QStringLiteral("split"), this);
    splitButton_->setFixedSize(54, kCommonButtonHeight);
    fullScreenButton_ = std::make_unique<UiToolButton>(QStringLiteral("Entire Screen"), kCommonFolder,
                                                       QStringLiteral("fullscreen"), this);
    // Checkable, so each click flips an on or off state kept in the action; AutoScan below works
    // the same way.
    fullScreenButton_->getAction()->setCheckable(true);
    autoScanButton_ = std::make_unique<UiToolButton>(QStringLiteral("AutoScan"), kCommonFolder,
                                                     QStringLiteral("autoscan"), this);
    autoScanButton_->getAction()->setCheckable(true);
    alarmButton_ = std::make_unique<UiPushButton>(QStringLiteral("Alarm Log"), kCommonFolder,
                                                  QStringLiteral("alarm"), this);
    bookmarkButton_ = std::make_unique<UiToolButton>(QStringLiteral("Bookmark"), kPlaybackFolder,
                                                     QStringLiteral("bookmark"), this);
    backupButton_ = std::make_unique<UiToolButton>(QStringLiteral("Backup"), kPlaybackFolder,
                                                   QStringLiteral("backup"), this);
}

void UiCommonToolBar::makeSplitMenu() {
    splitMenu_ = new UiToolMenu(splitButton_->getButton());
    splitMenu_->setItemSize(53, 41);
    // The entries share the split folder, so only caption and image name differ.
    const auto add = [this](const char* text, const char* name) {
        return splitMenu_->addToolAction(QLatin1String(text), kSplitFolder, QLatin1String(name));
    };
    split1Action_ = add("1 Channel", "1ch");
    split4Action_ = add("4 Channel", "4ch");
    split9Action_ = add("9 Channel", "9ch");
    split16Action_ = add("16 Channel", "16ch");
    split8Action_ = add("8 Channel", "8ch");
    split13Action_ = add("13 Channel", "13ch");
    split36Action_ = add("36 Channel", "36ch");
    resetAction_ = add("Factory Reset", "reset");
    // Each channel layout has a slot of its own, because triggered carries no view mode number.
    connect(split1Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit1ActionTriggered);
    connect(split4Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit4ActionTriggered);
    connect(split9Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit9ActionTriggered);
    connect(split16Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit16ActionTriggered);
    connect(split8Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit8ActionTriggered);
    connect(split13Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit13ActionTriggered);
    connect(split36Action_, &QAction::triggered, this, &UiCommonToolBar::onSplit36ActionTriggered);
    // The reset entry has no view mode and goes straight to sendFactoryMode.
    connect(resetAction_, &QAction::triggered, this, &UiCommonToolBar::sendFactoryMode);
    splitButton_->setMenu(splitMenu_);
}

void UiCommonToolBar::makeBackupMenu() {
    backupMenu_ = new UiToolMenu(backupButton_->getButton());
    backupMenu_->setItemSize(53, 41);
    manualBackupAction_ = backupMenu_->addToolAction(QStringLiteral("Manual Backup"), kPlaybackFolder,
                                                     QStringLiteral("Manual Backup"));
    backupScheduleAction_ = backupMenu_->addToolAction(QStringLiteral("Schedule Backup"), kPlaybackFolder,
                                                       QStringLiteral("Schedule Backup"));
    connect(manualBackupAction_, &QAction::triggered, this, &UiCommonToolBar::openManualBackup);
    connect(backupScheduleAction_, &QAction::triggered, this, &UiCommonToolBar::openSavetide);
    backupButton_->setMenu(backupMenu_);
}

void UiCommonToolBar::prepareAlarmIndicator() {
    // The path comes to ./images/ToolBar/common/alarm-red.png, the alternate picture of the blink.
    alarmButton_->getButton()->loadPixmap(
        QStringLiteral("%1/%2-red.png").arg(kCommonFolder, QStringLiteral("alarm")));
    // Repeats until stopAlarmTimer is sent; a single shot would paint one step and freeze.
    alarmTimer_.setSingleShot(false);
    alarmTimer_.setInterval(kAlarmInterval);
    connect(&alarmTimer_, &QTimer::timeout, this, &UiCommonToolBar::onRefreshAlarmTriggerTimeout);
    // Queued, so start() runs in the timer's thread, as QTimer demands, whichever thread emits the
    // signal. It runs on a later pass of the event loop, and until then isActive() stays false.
    connect(this, &UiCommonToolBar::startAlarmTimer, &alarmTimer_, qOverload<>(&QTimer::start),
            Qt::QueuedConnection);
    connect(this, &UiCommonToolBar::stopAlarmTimer, &alarmTimer_, &QTimer::stop, Qt::QueuedConnection);
    connect(this, &UiToolBar::sendChangeLanguage, alarmButton_.get(), &UiPushButton::changeLanguageEvent);
}

void UiCommonToolBar::placeButtons() {
    // The order of these calls is the order on the bar. The returned actions are kept because a
    // tool bar shows and hides an added widget through its action, not through the widget.
    enlargeAction_ = addWidget(enlargeButton_);
    splitAction_ = addWidget(splitButton_->getButton());
    autoScanAction_ = addWidget(autoScanButton_->getButton());
    fullScreenAction_ = addWidget(fullScreenButton_->getButton());
    snapshotAction_ = addWidget(snapshotButton_->getButton());
    bookmarkAction_ = addWidget(bookmarkButton_->getButton());
    backupAction_ = addWidget(backupButton_->getButton());
    alarmAction_ = addWidget(alarmButton_->getButton());
}

void UiCommonToolBar::setEnlargeVisible(bool visible) {
    enlargeAction_->setVisible(visible);
}

void UiCommonToolBar::setFullScreenVisible(bool visible) {
    fullScreenAction_->setVisible(visible);
}

void UiCommonToolBar::setAutoScanVisible(bool visible) {
    autoScanAction_->setVisible(visible);
}

void UiCommonToolBar::setBookmarkVisible(bool visible) {
    bookmarkAction_->setVisible(visible);
}

void UiCommonToolBar::setBackupVisible(bool visible) {
    backupAction_->setVisible(visible);
}

void UiCommonToolBar::setAlarmVisible(bool visible) {
    alarmAction_->setVisible(visible);
}

void UiCommonToolBar::setAlarmEnabled(bool enabled) {
    // Works on the button itself; the visibility setters above go through the actions instead.
    alarmButton_->getButton()->setEnabled(enabled);
}

void UiCommonToolBar::onRefreshAlarmTrigger(bool alarm) {
    // The rule is told whether the blink already runs and answers whether the timer must start.
    if (blinkRule_.notice(alarm, alarmTimer_.isActive())) {
        emit startAlarmTimer();
    }
}

void UiCommonToolBar::onRefreshAlarmTriggerTimeout() {
    bool stopNow = false;
    UiBasePushButton* button = alarmButton_->getButton();
    // tick() gives the look for this step and may set stopNow, which starts false so that a tick
    // leaving it alone keeps the blink going.
    button->switchIcon(blinkRule_.tick(&stopNow));
    // switchIcon() only stores the flag, so the new look needs this repaint to appear, also on the
    // last tick before the stop.
    button->repaint();
    if (stopNow) {
        emit stopAlarmTimer();
    }
}

// The view mode numbers follow the menu's order, not the channel count: 1, 4, 9 and 16 channels
// send 0 to 3, 8 sends 4, 13 sends 5 and 36 sends 7.
void UiCommonToolBar::onSplit1ActionTriggered() {
    emit sendSwitchViewMode(0);
}

void UiCommonToolBar::onSplit4ActionTriggered() {
    emit sendSwitchViewMode(1);
}

void UiCommonToolBar::onSplit9ActionTriggered() {
    emit sendSwitchViewMode(2);
}

void UiCommonToolBar::onSplit16ActionTriggered() {
    emit sendSwitchViewMode(3);
}

void UiCommonToolBar::onSplit8ActionTriggered() {
    emit sendSwitchViewMode(4);
}

void UiCommonToolBar::onSplit13ActionTriggered() {
    emit sendSwitchViewMode(5);
}

void UiCommonToolBar::onSplit36ActionTriggered() {
    // Breaks the run of numbers: the mode is 7, and no entry of this menu sends 6.
    emit sendSwitchViewMode(7);
}
