/*
 * Turns mouse, drag and button events on one view port into signals for the page, and lets the
 * page set the port's title and indicators. Toggles of the voice and live-playback buttons run
 * through one signal mapper into sendState, which reads the button back and emits. Drops pass from
 * dragEnterEvent, which filters by MIME type, to dropEvent, where ViewPortDrop::read decodes them,
 * and on to takeDrop. The picture and the digital PTZ overlay belong to the output widget, to
 * which zoom and drag settings are passed on.
 */
#include "preview_playback/UiViewItemWidget.h"

#include "interface/preview_playback/ViewPortDrop.h"
#include "preview_playback/UiDigitalPtz.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalMapper>

namespace {

constexpr int kTitleBarHeight = 20;

// Hover comes before checked and pressed: the rules weigh the same, so the later one wins and a
// checked button keeps its -dw image under the mouse. QString::arg fills all four %1 places with
// the one name.
QString indicatorStyleSheet(const QString& image) {
    return QStringLiteral("QPushButton{border-image: url(./images/ViewItem/%1-up.png);}"
                          "QPushButton:hover{border-image: url(./images/ViewItem/%1-on.png);}"
                          "QPushButton:checked{border-image: url(./images/ViewItem/%1-dw.png);}"
                          "QPushButton:pressed{border-image: url(./images/ViewItem/%1-dw.png);}")
        .arg(image);
}

} // namespace

UiViewItemWidget::UiViewItemWidget(QWidget* parent, const QString& title, bool noIndicators, int index)
    : UiBaseWidget(parent, title, 0, true, 0), index_(index),
      outputWidget_(new UiViewOutputWidget(index, this)) {
    setStyleSheet(QStringLiteral("QFrame#baseWidget{background-color: rgb(107,107,107);border:none;}"));
    setTitleStyleSheet(
        QStringLiteral("font:bold 14px;background-image: url(./images/ViewItem/background.png);"));
    setFrameShape(QFrame::NoFrame);
    getTitleWidget()->setTitleBarHeight(kTitleBarHeight);
    if (!noIndicators) {
        addIndicatorButtons();
    }
    setContentWidget(outputWidget_);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &UiViewItemWidget::contextMenuRequested);
}

// Title bar order: motion, title, voice, live playback. Each insertion after the title goes right after it.
void UiViewItemWidget::addIndicatorButtons() {
    indicators_[LivePlaybackButton] = makeIndicatorButton(QStringLiteral("liveplayback"));
    indicators_[VoiceButton] = makeIndicatorButton(QStringLiteral("voice"));
    indicators_[MotionButton] = makeIndicatorButton(QStringLiteral("motion"));
    UiTitleWidget* titleBar = getTitleWidget();
    titleBar->insertWidget(0, indicators_[LivePlaybackButton]);
    titleBar->insertWidget(0, indicators_[VoiceButton]);
    titleBar->insertWidget(-1, indicators_[MotionButton]);
    // A disabled button takes no clicks, while setMotion can still check it from code. It gets no
    // mapping below, so its changes emit nothing.
    indicators_[MotionButton]->setEnabled(false);

    stateMapper_ = new QSignalMapper(this);
    for (int k : {LivePlaybackButton, VoiceButton}) {
        stateMapper_->setMapping(indicators_[k], k);
        connect(indicators_[k], &QAbstractButton::toggled, stateMapper_, qOverload<>(&QSignalMapper::map));
    }
    // A toggle from code, such as setVoiceChecked, takes this same path as a click; a caller that
    // must stay quiet has to block the button's signals.
    connect(stateMapper_, &QSignalMapper::mappedInt, this, &UiViewItemWidget::sendState);
}

UiTitleBarButton* UiViewItemWidget::makeIndicatorButton(const QString& image) {
    auto* button = new UiTitleBarButton(getTitleWidget());
    button->setCheckable(true);
    button->setFixedSize(kTitleBarHeight, kTitleBarHeight);
    button->setStyleSheet(indicatorStyleSheet(image));
    return button;
}

QString UiViewItemWidget::getTitle() const {
    return getTitleWidget()->getTitle();
}

void UiViewItemWidget::setTitle(const QString& title) {
    getTitleWidget()->setTitle(title);
}

UiTitleBarButton* UiViewItemWidget::getIndicatorButton(int k) const {
    if (k < 0 || k >= static_cast<int>(indicators_.size())) {
        return nullptr;
    }
    return indicators_[static_cast<std::size_t>(k)];
}

void UiViewItemWidget::setVoiceChecked(bool checked) {
    if (UiTitleBarButton* voice = indicators_[VoiceButton]) {
        voice->setChecked(checked);
    }
}

bool UiViewItemWidget::isVoiceChecked() const {
    const UiTitleBarButton* voice = indicators_[VoiceButton];
    return voice != nullptr && voice->isChecked();
}

bool UiViewItemWidget::isLivePlaybackChecked() const {
    const UiTitleBarButton* livePlayback = indicators_[LivePlaybackButton];
    return livePlayback != nullptr && livePlayback->isChecked();
}

// The early return spares a repaint when the state is unchanged; a real change is painted at once
// by repaint() instead of waiting for the event loop.
void UiViewItemWidget::setMotion(bool on) {
    UiTitleBarButton* motion = indicators_[MotionButton];
    if (motion == nullptr || motion->isChecked() == on) {
        return;
    }
    motion->setChecked(on);
    motion->repaint();
}

// digitalPtz_ records the zoom request only; the overlay can outlive it while the search rectangle
// is on.
void UiViewItemWidget::setDigitalPtz(bool on) {
    digitalPtz_ = on;
    if (on) {
        outputWidget_->enableDigitalPtz(false);
    } else {
        outputWidget_->disableDigitalPtz(false);
    }
}

void UiViewItemWidget::setDropEnabled(bool enabled) {
    outputWidget_->setDragEnabled(enabled);
    setAcceptDrops(enabled);
}

// The state is read back from the button, since the mapper delivers only its number; other numbers
// emit nothing.
void UiViewItemWidget::sendState(int k) {
    if (k == LivePlaybackButton) {
        emit sendLivePlayback(isLivePlaybackChecked());
    } else if (k == VoiceButton) {
        emit sendAudio(isVoiceChecked());
    }
}

// The port menu belongs to the picture: not to the title bar or the mini-map.
void UiViewItemWidget::contextMenuRequested(const QPoint& point) {
    const QWidget* under = childAt(point);
    if (under != nullptr && (under == outputWidget_ || under == outputWidget_->getDigitalPtz())) {
        emit showMenu(mapToGlobal(point));
    }
}

void UiViewItemWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit portPress(this);
    }
    UiBaseWidget::mousePressEvent(event);
}

void UiViewItemWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit portDoubleClick(this);
    }
    UiBaseWidget::mouseDoubleClickEvent(event);
}

// Sent once as the pointer comes in, not for each move inside.
void UiViewItemWidget::enterEvent(QEnterEvent* event) {
    emit portMouseMove(this);
    UiBaseWidget::enterEvent(event);
}

void UiViewItemWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(ViewPortDrop::kMimeType))) {
        event->acceptProposedAction();
    }
}

// Qt sends moves only after dragEnterEvent has accepted the drag, so the format is not tested
// again.
void UiViewItemWidget::dragMoveEvent(QDragMoveEvent* event) {
    event->accept();
}

void UiViewItemWidget::dropEvent(QDropEvent* event) {
    const QByteArray data = event->mimeData()->data(QString::fromLatin1(ViewPortDrop::kMimeType));
    event->acceptProposedAction();
    takeDrop(ViewPortDrop::read(data));
}

void UiViewItemWidget::takeDrop(const ViewPortDrop& drop) {
    switch (drop.kind) {
    case ViewPortDrop::ViewChannel:
        // A port dragged onto itself, say 3 onto 3, has nothing to swap.
        if (drop.sourcePort != index_) {
            emit switchViewChannel(index_, drop.sourcePort);
        }
        break;
    case ViewPortDrop::Recorder:
        emit setNvr(drop.recorderIndex, drop.cameraCount, index_, drop.recorder);
        break;
    case ViewPortDrop::Camera:
        // The dropped name is set first; on the main window's page the setCamera slot then
        // retitles the port from the tree, or as an empty channel when its recorder is not
        // connected.
        setTitle(drop.cameraName);
        emit setCamera(drop.recorderIndex, drop.cameraId, index_, drop.recorder);
        // Sent after setCamera so that the page writes the button's state into the port's new
        // record.
        emit sendLivePlayback(isLivePlaybackChecked());
        break;
    case ViewPortDrop::UnknownWords:
        showUnknownWords(drop.words);
        break;
    case ViewPortDrop::Ignored:
        break;
    }
}

// The words come from whatever program made the data: shown as plain text.
void UiViewItemWidget::showUnknownWords(const QStringList& words) const {
    QString text = getTitle() + QStringLiteral(" says:\n");
    for (const QString& word : words) {
        text += QLatin1Char(' ') + word;
    }
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}
