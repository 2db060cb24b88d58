/* ijl15: the JPEG library the codec hub loads ("ijl15.so" beside it), with the calls of the JPEG library
 * interface the hub resolves by name, over a properties record of this library's own. A caller zeroes a
 * record, passes it to ijlInit, sets the picture (DIB) and JPEG fields by name and reads or writes a whole
 * image; ijlFree releases what the library keeps in it. */
#ifndef IJL15_H
#define IJL15_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results: 0 or more success, negative failure (ijlErrorStr gives the text). */
enum {
    IJL_OK = 0,
    IJL_ERROR_NULL_RECORD = -1,
    IJL_ERROR_NOT_INITIALISED = -2,
    IJL_ERROR_BAD_MODE = -3,
    IJL_ERROR_BAD_PICTURE = -4,
    IJL_ERROR_UNSUPPORTED_FORMAT = -5,
    IJL_ERROR_BAD_JPEG = -6,
    IJL_ERROR_SIZE_MISMATCH = -7,
    IJL_ERROR_BUFFER_TOO_SMALL = -8,
    IJL_ERROR_OUT_OF_MEMORY = -9
};

/* Modes of ijlRead and ijlWrite. */
enum { IJL_READ_WHOLE_IMAGE_FROM_BUFFER = 3, IJL_WRITE_WHOLE_IMAGE_TO_BUFFER = 9 };

/* Colours. */
enum { IJL_COLOUR_RGB = 1, IJL_COLOUR_BGR = 2, IJL_COLOUR_YCBCR = 3 };

/* Subsampling: none (4:4:4), 4:2:0 (YVU9 for a picture) and 4:2:2 (YUY2 for a picture). */
enum { IJL_SUBSAMPLING_NONE = 0, IJL_SUBSAMPLING_411 = 1, IJL_SUBSAMPLING_422 = 2 };

typedef struct IjlProperties {
    /* The picture: BGR (3 bytes a pixel) or YUY2 (2 bytes a pixel), each line followed by dibPadBytes. */
    uint8_t* dibBytes;
    int32_t dibWidth;
    int32_t dibHeight; /* negative: top line first */
    int32_t dibPadBytes;
    int32_t dibChannels;
    int32_t dibColour;
    int32_t dibSubsampling;
    int32_t dibLineStride; /* written by ijlRead: bytes from one line to the next, with dibHeight's sign */
    /* The JPEG: data and its size; for a write the room, then the size written. */
    uint8_t* jpegBytes;
    int32_t jpegSize;
    int32_t jpegWidth;
    int32_t jpegHeight;
    int32_t jpegChannels;
    int32_t jpegColour;
    int32_t jpegSubsampling;
    int32_t jpegQuality; /* 1 to 100 */
    void* state;         /* the library's own; set by ijlInit */
} IjlProperties;

typedef struct IjlLibraryVersion {
    int32_t major;
    int32_t minor;
    int32_t build;
    const char* name;
    const char* version; /* the version text */
    const char* internalVersion;
    const char* buildDate;
} IjlLibraryVersion;

int ijlInit(IjlProperties* properties);
int ijlFree(IjlProperties* properties);
/* Reads the whole JPEG into the picture. The picture size must equal the JPEG's: else nothing is written. */
int ijlRead(IjlProperties* properties, int mode);
/* Writes the whole picture as a JPEG of the JPEG fields' subsampling and quality. */
int ijlWrite(IjlProperties* properties, int mode);
const IjlLibraryVersion* ijlGetLibVersion(void);
const char* ijlErrorStr(int code);

#ifdef __cplusplus
}
#endif

#endif
