/*
 * Gives the three kinds of camera capability reader one common face. bind() casts the reader to
 * its concrete type and leaves at most one of the three pointers set; the other methods branch on
 * those pointers and give nothing when none is set. For a stream's view the caller runs clearView,
 * fills the inputs through view() and then calls resolveView. The reader is only borrowed, so it
 * has to outlive its binding.
 */
#include "interface/setup/camera/CameraStreamCapability.h"

#include <algorithm>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IfCameraIpCamOnvifCapability.h"
#include "interface/setup/camera/IpCamModelProfile.h"

namespace {

constexpr int kStreamCodecNameSlots = 3;

using StreamCodecName = char[32];

// Up to `count` of the three names.
QStringList streamCodecNamesOf(int count, const StreamCodecName& first, const StreamCodecName& second, const StreamCodecName& third) {
    const StreamCodecName* fields[kStreamCodecNameSlots] = {&first, &second, &third};
    QStringList names;
    // The count is clamped to the three fields, so 5 yields three names and -1 yields none.
    for (int index = 0; index < std::clamp(count, 0, kStreamCodecNameSlots); ++index) {
        names << FixedTextField::read(*fields[index]);
    }
    return names;
}

} // namespace

void CameraStreamCapability::bind(IfCameraIpCamBaseCapability* reader) {
    // Everything of the previous reader is dropped first, so a null reader, an unlisted kind or a
    // failed cast ends as Kind::None with count 0.
    kind_ = Kind::None;
    streamCount_ = 0;
    advanced = nullptr;
    standard = nullptr;
    onvif = nullptr;
    if (reader == nullptr) {
        return;
    }
    switch (reader->profileKind) {
    case IpCamModelProfile::kOnvif:
        // profileKind is only a number; the cast checks the real type, and a mismatch gives null
        // and therefore Kind::None.
        onvif = dynamic_cast<IfCameraIpCamOnvifCapability*>(reader);
        kind_ = onvif != nullptr ? Kind::Onvif : Kind::None;
        break;
    case IpCamModelProfile::kAdvanced:
        advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(reader);
        kind_ = advanced != nullptr ? Kind::Advanced : Kind::None;
        break;
    case IpCamModelProfile::kMultiStream:
    case IpCamModelProfile::kStandard:
        standard = dynamic_cast<IfCameraIpCamCapability*>(reader);
        kind_ = standard != nullptr ? Kind::Standard : Kind::None;
        if (standard != nullptr) {
            // Has to happen at bind, because readCodecNames takes a single-stream camera's names
            // from this record without reading it again.
            standard->readStandardCapability();
        }
        break;
    default:
        break;
    }
    if (kind_ != Kind::None) {
        streamCount_ = reader->getStreamNumber();
    }
    // Only 0 becomes 1; the -1 of a reader without a file is kept.
    if (kind_ == Kind::Standard && streamCount_ == 0) {
        streamCount_ = 1;
    }
}

const CapabilityListItem* CameraStreamCapability::readCodecList(int streamIndex) {
    if (advanced != nullptr) {
        advanced->readCodecList(streamIndex);
        return &advanced->codecListRecord()->codecList;
    }
    if (onvif != nullptr) {
        onvif->clearCodecType();
        // The profile index is an input of the read, so it is set after the clearing and before
        // readCodecType.
        onvif->getCodecType()->profileIndex = streamIndex;
        onvif->readCodecType();
        return &onvif->getCodecType()->CodecType;
    }
    return nullptr;
}

QStringList CameraStreamCapability::readCodecNames(int streamIndex) {
    if (standard == nullptr) {
        return {};
    }
    // Counts of 1 and -1 both take the names from the standard capability read at bind.
    if (streamCount_ < 2) {
        const IpCamVideoTypeCapability& types = standard->getStandardCapability()->videoType;
        return streamCodecNamesOf(types.VideoNum, types.Video1, types.Video2, types.Video3);
    }
    standard->readStreamCodec(streamIndex);
    const IpCamStreamCodecCapability& codecs = *standard->getStreamCodec();
    return streamCodecNamesOf(codecs.CodecNum, codecs.Codec0, codecs.Codec1, codecs.Codec2);
}

void CameraStreamCapability::clearView() {
    if (advanced != nullptr) {
        advanced->clearStreamView();
    } else if (onvif != nullptr) {
        onvif->clearStreamProfile();
    } else if (standard != nullptr) {
        standard->clearStreamProfile();
    }
}

StreamProfileCapability* CameraStreamCapability::view() {
    if (advanced != nullptr) {
        return advanced->streamView();
    }
    if (onvif != nullptr) {
        return onvif->getStreamProfile();
    }
    return standard != nullptr ? standard->getStreamProfile() : nullptr;
}

void CameraStreamCapability::resolveView(int sensor, int resolution, int roi) {
    if (advanced != nullptr) {
        advanced->resolveStreamView(sensor, resolution, roi);
    } else if (onvif != nullptr) {
        // Only the advanced reader uses the three arguments; here and in the standard branch they
        // are ignored.
        onvif->readStreamProfile();
    } else if (standard != nullptr) {
        standard->readStreamProfile();
    }
}
