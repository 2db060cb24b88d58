/*
 * Second bytes of JPEG marker codes, and the test that tells frame headers from other markers.
 */
#pragma once

namespace Quor {

enum JpegMarker : int {
    kMarkerSof0 = 0xC0,
    kMarkerSof1 = 0xC1,
    kMarkerSof2 = 0xC2,
    kMarkerDht = 0xC4,
    kMarkerJpg = 0xC8,
    kMarkerSof9 = 0xC9,
    kMarkerDac = 0xCC,
    kMarkerRst0 = 0xD0,
    kMarkerRst7 = 0xD7,
    kMarkerSoi = 0xD8,
    kMarkerEoi = 0xD9,
    kMarkerSos = 0xDA,
    kMarkerDqt = 0xDB,
    kMarkerDri = 0xDD,
    kMarkerTem = 0x01,
};

// DHT, JPG and DAC share the frame range, so 0xC4 gives false and 0xC2 true.
inline bool isFrameMarker(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kMarkerDht && marker != kMarkerJpg &&
           marker != kMarkerDac;
}

} // namespace Quor
