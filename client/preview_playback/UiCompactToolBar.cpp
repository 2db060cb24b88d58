/*
 * Builds a right-to-left tool bar with icons of its own and turns clicks on its split buttons into
 * display mode numbers. Construction order matters: the buttons are made first, then wired and
 * placed, and placing yields the actions that later show or hide them. Alarm notices and timer
 * ticks both go through blinkRule_, which decides when blinking starts, which icon is shown and
 * when it ends.
 */
#include "preview_playback/UiCompactToolBar.h"

#include "interface/shell/DivisionModeWindowCount.h"
#include "widgets/BaseToolButton.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

#include <QAction>

namespace {

constexpr int kBlinkInterval = 1000;
// The 25-port layout has no button of its own.
constexpr int kModeWithoutButton = 6;
// Right to left, the split buttons follow the other buttons from the largest layout down.
constexpr std::array<int, 7> kSplitPlacement{7, 5, 4, 3, 2, 1, 0};

const QString kCompactFolder = QStringLiteral("./images/ToolBar/compactMode");

} // namespace

UiCompactToolBar::UiCompactToolBar(QWidget* parent) : UiToolBar(parent) {
    setLayoutDirection(Qt::RightToLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    makeButtons();
    makeSplitButtons();
    prepareAlarmBlink();
    placeButtons();
    // The bar starts in the same state that previewButtonClick sets: playback and auto scan are
    // offered, preview is not.
    previewAction_->setVisible(false);
}

UiCompactToolBar::~UiCompactToolBar() {
    blinkTimer_.stop();
}

UiToolButton* UiCompactToolBar::getSplitButton(int mode) const {
    if (mode < 0 || mode >= kSplitModeCount) {
        return nullptr;
    }
    // The result is also null for the mode that has no button, so a mode within range still needs
    // a null check.
    return splitButtons_[static_cast<size_t>(mode)].get();
}

void UiCompactToolBar::makeButtons() {
    const auto make = [this](const char* text, const char* name) {
        return std::make_unique<UiToolButton>(QLatin1String(text), kCompactFolder, QLatin1String(name), this);
    };
    playbackButton_ = make("Playback", "playback");
    previewButton_ = make("Preview", "preview");
    snapshotButton_ = make("Snapshot", "snapshot");
    autoScanButton_ = make("AutoScan", "autoscan");
    fullScreenButton_ = make("FullScreen", "fullscreen");
    autoScanButton_->getAction()->setCheckable(true);
    fullScreenButton_->getAction()->setCheckable(true);
    alarmButton_ = std::make_unique<UiPushButton>(QStringLiteral("Alarm Log"), kCompactFolder,
                                                  QStringLiteral("alarm"), this);
    connect(previewButton_.get(), &UiToolButton::clicked, this, &UiCompactToolBar::previewButtonClick);
    connect(playbackButton_.get(), &UiToolButton::clicked, this, &UiCompactToolBar::playbackButtonClick);
}

void UiCompactToolBar::makeSplitButtons() {
    for (int mode = 0; mode < kSplitModeCount; ++mode) {
        if (mode == kModeWithoutButton) {
            // The slot stays empty, which keeps the array index equal to the mode number.
            continue;
        }
        // A mode with 4 ports gets the text "4 Channel" and the image name "4ch".
        const int ports = getDivisionModeWindowCount(mode);
        auto button = std::make_unique<UiToolButton>(QString::asprintf("%d Channel", ports), kCompactFolder,
                                                     QString::asprintf("%d%s", ports, "ch"), this);
        connect(button.get(), &UiToolButton::clicked, this, &UiCompactToolBar::switchDisplay);
        splitButtons_[static_cast<size_t>(mode)] = std::move(button);
    }
}

void UiCompactToolBar::prepareAlarmBlink() {
    alarmButton_->getButton()->loadPixmap(
        QStringLiteral("%1/%2-red.png").arg(kCompactFolder, QStringLiteral("alarm")));
    blinkTimer_.setSingleShot(false);
    blinkTimer_.setInterval(kBlinkInterval);
    connect(&blinkTimer_, &QTimer::timeout, this, &UiCompactToolBar::onRefreshAlarmTriggerTimeout);
    // A QTimer has to be started and stopped in its own thread. The queued connections run both
    // calls from that thread's event loop, whichever thread emits the signal.
    connect(this, &UiCompactToolBar::startAlarmTimer, &blinkTimer_, qOverload<>(&QTimer::start),
            Qt::QueuedConnection);
    connect(this, &UiCompactToolBar::stopAlarmTimer, &blinkTimer_, &QTimer::stop, Qt::QueuedConnection);
    connect(this, &UiToolBar::sendChangeLanguage, alarmButton_.get(), &UiPushButton::changeLanguageEvent);
}

void UiCompactToolBar::placeButtons() {
    // Qt shows or hides a widget in a tool bar through the action that addWidget returns, so the
    // actions of the buttons that come and go are kept.
    previewAction_ = addWidget(previewButton_->getButton());
    playbackAction_ = addWidget(playbackButton_->getButton());
    addWidget(snapshotButton_->getButton());
    autoScanAction_ = addWidget(autoScanButton_->getButton());
    addWidget(fullScreenButton_->getButton());
    addWidget(alarmButton_->getButton());
    for (int mode : kSplitPlacement) {
        // The pointer is used unchecked, so kSplitPlacement must list just modes for which
        // makeSplitButtons made a button.
        addWidget(splitButtons_[static_cast<size_t>(mode)]->getButton());
    }
}

void UiCompactToolBar::switchDisplay() {
    for (int mode = 0; mode < kSplitModeCount; ++mode) {
        // Without the null check, a direct call, which has no sender, would match the empty slot
        // and report mode 6.
        if (sender() != nullptr && sender() == splitButtons_[static_cast<size_t>(mode)].get()) {
            emit updateDispaly(mode);
            return;
        }
    }
}

void UiCompactToolBar::previewButtonClick() {
    previewAction_->setVisible(false);
    playbackAction_->setVisible(true);
    autoScanAction_->setVisible(true);
}

void UiCompactToolBar::playbackButtonClick() {
    previewAction_->setVisible(true);
    // Auto scan is hidden together with the playback button and returns with it in
    // previewButtonClick.
    playbackAction_->setVisible(false);
    autoScanAction_->setVisible(false);
}

void UiCompactToolBar::onRefreshAlarmTrigger(bool on) {
    // The rule is told whether the timer already runs, and its answer decides whether a start is
    // requested.
    if (blinkRule_.notice(on, blinkTimer_.isActive())) {
        emit startAlarmTimer();
    }
}

void UiCompactToolBar::onRefreshAlarmTriggerTimeout() {
    bool stopNow = false;
    UiBasePushButton* button = alarmButton_->getButton();
    button->switchIcon(blinkRule_.tick(&stopNow));
    button->repaint();
    // The stop is requested after the repaint, so the icon chosen by the last tick is the one that
    // stays.
    if (stopNow) {
        emit stopAlarmTimer();
    }
}
