/* The records and codes of ZdnME50, the MPEG-4 Part 2 encoder library (ZdnME50.h has its calls). */
#ifndef ZDNME50RECORDS_H
#define ZDNME50RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Version word of every record: 1.1.0. */
#define ZDN_XVID_VERSION 0x10100

/* Operations of xvid_global, xvid_encore and the plug-ins. */
enum { ZDN_XVID_GLOBAL_INIT = 0 };
enum { ZDN_XVID_ENCODER_CREATE = 0, ZDN_XVID_ENCODER_DESTROY = 1, ZDN_XVID_ENCODER_ENCODE = 2 };

/* Results besides a byte count or 0. */
enum {
    ZDN_XVID_ERROR_FAIL = -1,
    ZDN_XVID_ERROR_MEMORY = -2,
    ZDN_XVID_ERROR_FORMAT = -3,
    ZDN_XVID_ERROR_VERSION = -4,
    ZDN_XVID_ERROR_END = -5
};

/* Colour spaces of an input picture; planar ones lie in one buffer from plane 0. YVU9 is converted to I420. */
enum {
    ZDN_XVID_CSP_I420 = 2,
    ZDN_XVID_CSP_YV12 = 4,
    ZDN_XVID_CSP_YUY2 = 8,
    ZDN_XVID_CSP_BGR = 512,
    ZDN_XVID_CSP_YVU9 = 65536
};

/* Frame types. */
enum { ZDN_XVID_TYPE_AUTO = 0, ZDN_XVID_TYPE_INTRA = 1, ZDN_XVID_TYPE_PREDICTED = 2 };

/* Bit of a frame's output flags: a key frame was coded. */
#define ZDN_XVID_KEYFRAME 0x2

typedef struct ZdnXvidGlobalInit {
    int32_t version;
    uint32_t cpuFlags;
    int32_t debug;
} ZdnXvidGlobalInit;

typedef int (*ZdnXvidPluginFunction)(void* handle, int operation, void* param1, void* param2);

typedef struct ZdnXvidPlugin {
    ZdnXvidPluginFunction function;
    void* param;
} ZdnXvidPlugin;

/* Settings of the single-pass rate control plug-in, xvid_plugin_single. */
typedef struct ZdnXvidSinglePass {
    int32_t version;
    int32_t bitRate; /* bits per second */
    int32_t reactionDelayFactor;
    int32_t averagingPeriod;
    int32_t buffer;
} ZdnXvidSinglePass;

/* Creation record of an encoder, followed by four words that the library accepts and ignores. */
typedef struct ZdnXvidCreate {
    int32_t version;
    int32_t profile;
    int32_t width;
    int32_t height;
    int32_t zoneCount;
    void* zones;
    int32_t pluginCount;
    ZdnXvidPlugin* plugins;
    int32_t threadCount;
    int32_t maxBFrames;
    int32_t globalFlags;
    int32_t frameRateIncrement;
    int32_t frameRateBase;
    int32_t maxKeyInterval;
    int32_t frameDropRatio;
    int32_t bQuantizerRatio;
    int32_t bQuantizerOffset;
    int32_t minQuantizer[3]; /* intra, predicted, bidirectional */
    int32_t maxQuantizer[3];
    void* handle; /* written by the create operation */
    uint32_t key0;
    uint32_t key1;
    const void* sideDataParam;
    uint32_t sideDataSwitch;
} ZdnXvidCreate;

typedef struct ZdnXvidImage {
    int32_t colourSpace;
    void* plane[4];
    int32_t stride[4];
} ZdnXvidImage;

typedef struct ZdnXvidFrame {
    int32_t version;
    int32_t volFlags;
    int32_t frameFlags;
    int32_t motionFlags;
    ZdnXvidImage input;
    int32_t type;
    int32_t quantizer; /* 0: the rate control chooses */
    void* bitstream;
    int32_t length;   /* room in the bitstream, -1 when unknown */
    int32_t outFlags; /* written: ZDN_XVID_KEYFRAME */
} ZdnXvidFrame;

typedef struct ZdnXvidStats {
    int32_t version;
    int32_t type; /* written: the type coded, 0 when nothing was */
    int32_t quantizer;
    int32_t length;
} ZdnXvidStats;

#ifdef __cplusplus
}
#endif

#endif
