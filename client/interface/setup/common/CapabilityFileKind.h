#pragma once

#include <QString>

// The kind of an IP camera's model list, and the channel of a file that belongs to no camera.
constexpr int kModelListFile = 7;
constexpr int kAnyChannel = -1;

// One capability file as a kind names it: where it is kept in the cache and what the recorder is asked for.
struct CapabilityFileKind {
    QString localName;
    QString remoteName;
    // The tool service's request type: 1 recorder, 2 IP camera, 3 ONVIF.
    int requestType = 0;
    // Kept in the recorder's IP-camera folder rather than its own.
    bool ipCameraFolder = false;
    // Fetched on every call, never taken from the cache.
    bool alwaysDownload = false;

    // The file of kinds 1-3 and 5-9; false for another kind or when the kind's names or channel are missing.
    static bool of(int kind, const QString& first, const QString& second, int channel, CapabilityFileKind& file);
};

// A recorder's text used as (part of) a folder or file name: no separator, no "..", no control character
// and no leading ".", so that the path stays inside the capability cache.
bool isSafeCapabilityName(const QString& name);
