#pragma once

#include <QStringList>

#include "QuorCapability.h"

class IfCameraIpCamAdvCapability;
class IfCameraIpCamBaseCapability;
class IfCameraIpCamCapability;
class IfCameraIpCamOnvifCapability;

// What the stream tab asks of the shown camera's capability reader, whatever its profile kind: the stream
// count, the codecs of a stream and one stream's view (resolutions, frame rates, bitrate modes and quality or
// bitrate choices). bind() picks the reader's kind once per refresh; the view stays the reader's own and is
// valid from resolveView until the next clearView. The reader belongs to the camera setting page. Plain
// logic, GUI thread.
class CameraStreamCapability {
public:
    enum class Kind { None, Onvif, Advanced, Standard };

    // Kind by the reader's profile kind (0 ONVIF, 1 advanced, 2 and 3 standard, else none); the standard
    // reader reads its standard capability here. Null gives none.
    void bind(IfCameraIpCamBaseCapability* reader);

    Kind kind() const { return kind_; }
    bool isOnvif() const { return kind_ == Kind::Onvif; }
    bool isAdvanced() const { return kind_ == Kind::Advanced; }
    // The reader's stream count at bind (-1 without a file; the standard reader's 0 counts as 1); 0 for none.
    int streamCount() const { return streamCount_; }

    // The codec list item of a stream for the advanced and ONVIF readers; null for the others.
    const CapabilityListItem* readCodecList(int streamIndex);
    // The codec names of a stream for the standard readers: the standard capability's names for a
    // single-stream camera, else that stream's codec record; at most three.
    QStringList readCodecNames(int streamIndex);

    void clearView();
    // The view whose inputs the caller sets between clearView and resolveView; null for none.
    StreamProfileCapability* view();
    // The advanced reader resolves with the stream's sensor, resolution and region-of-interest numbers; the
    // others read with the view's inputs alone.
    void resolveView(int sensor, int resolution, int roi);

private:
    Kind kind_ = Kind::None;
    int streamCount_ = 0;
    IfCameraIpCamAdvCapability* advanced = nullptr;
    IfCameraIpCamCapability* standard = nullptr;
    IfCameraIpCamOnvifCapability* onvif = nullptr;
};
