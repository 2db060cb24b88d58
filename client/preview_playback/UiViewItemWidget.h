#pragma once

#include "widgets/UiBaseWidget.h"

#include <QPoint>
#include <QString>
#include <QUuid>

#include <array>

class QSignalMapper;
class UiTitleBarButton;
class UiViewOutputWidget;
struct ViewPortDrop;

// One view port of a view page: a framed panel with a 20-pixel title bar (motion indicator, camera name,
// voice and live-playback buttons) over its video area. Cameras and recorders dropped from the camera tree
// and ports dragged from other ports arrive here and leave as signals to the page. GUI thread only.
class UiViewItemWidget : public UiBaseWidget {
    Q_OBJECT
public:
    enum IndicatorButton {
        LivePlaybackButton = 0,
        VoiceButton = 1,
        MotionButton = 2,
    };

    UiViewItemWidget(QWidget* parent, const QString& title, bool noIndicators, int index);

    int getIndex() const { return index_; }
    QString getTitle() const;
    void setTitle(const QString& title);
    UiViewOutputWidget* getOutputWidget() const { return outputWidget_; }

    // Null for -1, an unknown index or a port without indicators.
    UiTitleBarButton* getIndicatorButton(int k) const;
    void setVoiceChecked(bool checked);
    bool isVoiceChecked() const;
    void setMotion(bool on);
    void setDigitalPtz(bool on);
    bool isDigitalPtz() const { return digitalPtz_; }
    // The video area's drag start and this port's drop acceptance together.
    void setDropEnabled(bool enabled);

signals:
    void portDoubleClick(UiViewItemWidget* port);
    void portPress(UiViewItemWidget* port);
    void portMouseMove(UiViewItemWidget* port);
    void showMenu(QPoint globalPoint);
    void sendLivePlayback(int checked);
    void sendAudio(int checked);
    void switchViewChannel(int port, int sourcePort);
    void setNvr(int NVR_ID, int numChannels, int Channel_ID, QUuid uuid);
    void setCamera(int NVR_ID, int Camera_ID, int Channel_ID, QUuid uuid);

public slots:
    void contextMenuRequested(const QPoint& point);
    void sendState(int k);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void addIndicatorButtons();
    UiTitleBarButton* makeIndicatorButton(const QString& image);
    void takeDrop(const ViewPortDrop& drop);
    void showUnknownWords(const QStringList& words) const;
    bool isLivePlaybackChecked() const;

    const int index_;
    UiViewOutputWidget* outputWidget_;
    // Indexed by IndicatorButton; all null on a port without indicators.
    std::array<UiTitleBarButton*, 3> indicators_{};
    QSignalMapper* stateMapper_ = nullptr;
    bool digitalPtz_ = false;
};
