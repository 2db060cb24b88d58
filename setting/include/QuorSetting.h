/* Public interface of the settings library: three plain C functions that read, write and act on the settings
 * of a recorder through a settings or PTZ service of the device SDK. */
#ifndef QUORSETTING_H
#define QUORSETTING_H

#include "QuorSDK.h"

#if defined(QUORSETTING_BUILDING)
#define QUORSETTING_API __attribute__((visibility("default")))
#else
#define QUORSETTING_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the setting (for a group id, its members) from the recorder into `record`, the setting's record.
 * `index` points to the item index, or is null for index -1. 1 on success, 1004 for a null record. */
QUORSETTING_API int kyvGetSettingInfo(KyvHandle service, int settingId, int* index, void* record);

/* Writes the setting's record to the recorder; `index` as for kyvGetSettingInfo. 1 on success. */
QUORSETTING_API int kyvSetSettingInfo(KyvHandle service, int settingId, int* index, void* record);

/* Runs one setting action (codes 2 to 199) on the recorder with the action's two records. 1 on success. */
QUORSETTING_API int kyvControlSettingAction(KyvHandle service, int action, void* in, void* out);

#ifdef __cplusplus
}
#endif

#endif
