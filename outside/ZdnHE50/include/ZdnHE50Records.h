/* The records of ZdnHE50, the H.264 encoder library (ZdnHE50.h has its calls). */
#ifndef ZDNHE50RECORDS_H
#define ZDNHE50RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Colour formats of a picture. */
enum {
    ZDN_CSP_I420 = 1, /* planes Y, U, V */
    ZDN_CSP_YV12 = 4, /* planes Y, V, U */
    ZDN_CSP_YUY2 = 5, /* one packed 4:2:2 plane */
    ZDN_CSP_YVU9 = 9  /* planes Y, V, U, chroma a quarter of the width and height */
};

/* Picture types. */
enum { ZDN_TYPE_AUTO = 0, ZDN_TYPE_IDR = 1 };

/* Encoder settings, filled with the defaults by x264_param_default. */
typedef struct ZdnH264Param {
    uint32_t key1;           /* kept, not used: the output is never keyed */
    uint32_t scramblingMode; /* kept, not used */
    uint32_t key0;           /* kept, not used */
    int32_t width;
    int32_t height;
    int32_t keyFrameIntervalMax;
    int32_t keyFrameIntervalMin;
    int32_t constantQuantizer;
    int32_t quantizerMin;
    int32_t quantizerMax;
    int32_t quantizerStep;
    int32_t averageBitRateControl; /* 1: average bit rate of `bitRate`, else constant quantizer */
    int32_t bitRate;               /* kbit/s */
    const void* sideDataParam;     /* kept, not used */
    uint32_t sideDataSwitch;       /* kept, not used */
    int32_t threadCount;           /* 0: as many as the library chooses */
    int32_t colourSpace;           /* ZDN_CSP_* of the pictures to come */
} ZdnH264Param;

typedef struct ZdnH264Picture {
    int32_t type;        /* ZDN_TYPE_*; on output the type that was coded */
    int32_t colourSpace; /* ZDN_CSP_* */
    int32_t planeCount;
    int32_t stride[4];
    uint8_t* plane[4];
    int64_t pts;
} ZdnH264Picture;

/* One NAL unit of the last encoded picture; valid until the next call on the encoder. */
typedef struct ZdnH264Nal {
    int32_t referencePriority;
    int32_t type;
    int32_t payloadSize;
    const uint8_t* payload;
} ZdnH264Nal;

#ifdef __cplusplus
}
#endif

#endif
