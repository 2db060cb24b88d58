/*
 * Fills the function table with the clip writer library's own calls.
 */
#include "export/ClipWriterFunctions.h"

#include "ClipWriterLib.h"

ClipWriterFunctions ClipWriterFunctions::library() {
    return ClipWriterFunctions{&::newAVIObject, &::createAVI, &::addFrame, &::addAudioFrame, &::deleteAVIObject};
}
