#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <atomic>
#include <memory>

#include "QuorSDK.h"
#include "preview_playback/LivePreviewCallbackRecord.h"

class D3DRender;
class IfPreviewStreamingControl;
class UiViewPageWidget;

namespace Ui {
class UiLivePreview;
}

// A live preview of consecutive cameras of one recorder outside the video wall (the e-map's preview
// window): a small-preview view page, a renderer on it and a streaming control of its own. Frames come
// through the client's shared preview callback, which finds this widget through callbackRecord, the user
// data of every stream. The widget lives on the GUI thread; drawChannelEvent runs on the SDK's thread.
class UiLivePreview : public QWidget {
    Q_OBJECT
public:
    UiLivePreview(const QUuid& uuid, int recorderIndex, int count, int startChannel,
                  KyvPreviewFrameCallback videoCallback, QWidget* parent = nullptr);
    ~UiLivePreview() override;
    UiLivePreview(const UiLivePreview&) = delete;
    UiLivePreview& operator=(const UiLivePreview&) = delete;

    void setDevice(const QUuid& uuid, int recorderIndex, int count, int startChannel);
    // A frame or status frame of one of the streams; none draws nothing. Any thread.
    void drawChannelEvent(const KyvFrameData* frame);

    UiViewPageWidget* getViewPage() const { return page_; }
    IfPreviewStreamingControl* getStreamingControl() const { return control_.get(); }
    const LivePreviewCallbackRecord* getCallbackRecord() const { return &callbackRecord; }

signals:
    void setCamera(int NVR_ID, int Camera_ID, int channel, QUuid uuid);
    void stopLivePreview(int stopped);

public slots:
    void onCheckFrame();
    void onReceiveDvrConnected(QUuid uuid);
    void onReceivePreviewStreamError(int port);

protected:
    // The renderer's two drawing calls; every port goes through cell 0, only the rectangle differs.
    virtual void drawPicture(const uchar* picture, int width, int height, const QRect& rect);
    virtual void drawStatusImage(int kind, const QRect& rect);

private:
    void emitCameras(int recorderIndex);
    void applyChannels();
    void switchDivisionMode();

    std::unique_ptr<Ui::UiLivePreview> ui_;
    QUuid uuid_;
    // Read by the SDK's thread.
    std::atomic<int> count_{0};
    int startChannel_ = 0;
    UiViewPageWidget* page_ = nullptr;
    // Set and cleared under frameDrawMutex: the SDK's thread draws only while it is there.
    std::unique_ptr<D3DRender> renderer_;
    std::unique_ptr<IfPreviewStreamingControl> control_;
    QTimer checkTimer_;
    LivePreviewCallbackRecord callbackRecord;
};
