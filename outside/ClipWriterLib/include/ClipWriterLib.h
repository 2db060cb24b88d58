/* AVI clip writer: one writer object inside the library, one file open at a time, one calling thread.
 *
 * Pictures come as width x height 32-bit pixels (bytes blue, green, red, then an unused byte), bottom row
 * first; they are turned upright and stored as MJPEG. Audio comes as PCM in the format given to createAVI
 * (16 bits: signed little-endian, 8 bits: unsigned); bits, rate and channels all 0 make a file without
 * audio, a width or height of 0 a file without video. The frame rate is known only when the file is
 * finished: the encoded pictures and the audio wait in temporary files beside the clip until then. */
#ifndef CLIPWRITERLIB_H
#define CLIPWRITERLIB_H

#define CLIP_WRITER_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the writer object; false while one exists already. */
CLIP_WRITER_API bool newAVIObject(void);
/* Creates the clip at the UTF-16 path (`pathLength` units, the zero after them not needed); false when
 * there is no writer object, it has a clip already, the format is refused or the file cannot be written. */
CLIP_WRITER_API bool createAVI(unsigned short* path, int pathLength, int width, int height, int bitsPerSample,
                               int samplesPerSecond, int channels);
/* Appends one picture; false without an open clip with video or when it cannot be encoded. */
CLIP_WRITER_API bool addFrame(unsigned char* frame);
/* Appends PCM bytes to the audio stream; false without an open clip with audio. */
CLIP_WRITER_API bool addAudioFrame(unsigned char* data, int size);
/* Writes the clip with the frame rate (below 1 counts as 1), closes it and deletes the writer object;
 * false when there was no object or the clip could not be written. */
CLIP_WRITER_API bool deleteAVIObject(int frameRate);

#ifdef __cplusplus
}
#endif

#endif
