/*
 * Registers the channel record with Qt's meta-type system under the name "channelNode".
 */
#include "interface/preview_playback/ViewPortChannelInfo.h"

void ViewPortChannelInfo::registerMetaType() {
    qRegisterMetaType<ViewPortChannelInfo>("channelNode");
}
