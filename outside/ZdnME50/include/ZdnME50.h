/* ZdnME50: the MPEG-4 Part 2 encoder library the codec hub loads ("ZdnME50.so" beside it), with the calls of
 * the Xvid 1.1 programming interface the hub resolves by name, over records of this library's own.
 * xvid_global initialises the library; xvid_encore creates, runs and destroys encoders; xvid_plugin_single is
 * the single-pass rate control plug-in to list in a creation record. Pictures come out in the call that took
 * them (no B-frames). */
#ifndef ZDNME50_H
#define ZDNME50_H

#include "ZdnME50Records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ZDN_XVID_GLOBAL_INIT with a ZdnXvidGlobalInit: 0, or a negative error. */
int xvid_global(void* handle, int operation, void* param1, void* param2);
/* ZDN_XVID_ENCODER_CREATE (handle ignored, param1 a ZdnXvidCreate): 0 with the handle written, or a negative
 * error. ZDN_XVID_ENCODER_ENCODE (param1 a ZdnXvidFrame, param2 a ZdnXvidStats or null): the number of bytes
 * written, or a negative error. ZDN_XVID_ENCODER_DESTROY: 0. */
int xvid_encore(void* handle, int operation, void* param1, void* param2);
int xvid_plugin_single(void* handle, int operation, void* param1, void* param2);

/* For tests: copies of the records last given (the creation record's plug-in list holds a copy of its first
 * entry; other pointers are the caller's) and the quantizer of every frame record encoded since the last
 * call with `clear` nonzero; any pointer may be null. */
void ZdnME50_lastRecords(ZdnXvidCreate* create, ZdnXvidSinglePass* singlePass, ZdnXvidFrame* frame);
int ZdnME50_frameQuantizers(int32_t* quantizers, int capacity, int clear);

#ifdef __cplusplus
}
#endif

#endif
