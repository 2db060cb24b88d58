/*
 * Maps a kind number, with names or a channel where needed, to a cache name, a remote name and
 * fetch rules, and checks single names for use in paths.
 */
#include "interface/setup/common/CapabilityFileKind.h"

namespace {

constexpr int kRecorderFile = 1;
constexpr int kIpCameraFile = 2;
constexpr int kOnvifFile = 3;

CapabilityFileKind recorderFile(const QString& name) {
    return {name, name, kRecorderFile, false, false};
}

CapabilityFileKind ipCameraFile(const QString& localName, const QString& remoteName) {
    return {localName, remoteName, kIpCameraFile, true, false};
}

} // namespace

// The file may be filled in even when the result is false, so callers must test the result first.
bool CapabilityFileKind::of(int kind, const QString& first, const QString& second, int channel,
                            CapabilityFileKind& file) {
    switch (kind) {
    case 1:
        file = recorderFile("System.xml");
        return true;
    case 2:
        file = recorderFile("Camera.xml");
        return true;
    case 3:
        file = recorderFile("Alarm.xml");
        return true;
    // Kind 4 has no file and falls to the default.
    case 5:
        file = recorderFile("PTZ.xml");
        return true;
    case 6:
        file = ipCameraFile("IPCamera_List.xml", "IPCamera_List.xml");
        return true;
    case 7:
        file = ipCameraFile(first + "_List.xml", first + "/" + first + "_List.xml");
        return !first.isEmpty();
    case 8:
        // For "AB" and "X1" the cache name is "AB_X1.xml" and the remote one "AB/X1.xml"; the
        // prefix keeps equal model names of two protocols apart.
        file = ipCameraFile(first + "_" + second + ".xml", first + "/" + second + ".xml");
        return !first.isEmpty() && !second.isEmpty();
    case 9:
        // The local name is the same for every channel, so a cached copy could belong to another
        // camera; hence alwaysDownload.
        file = {"ONVIF.ini", QString::asprintf("%d.ini", channel), kOnvifFile, true, true};
        return channel != -1;
    default:
        return false;
    }
}

// An empty name passes.
bool isSafeCapabilityName(const QString& name) {
    if (name.startsWith('.') || name.contains('/') || name.contains('\\') || name.contains("..")) {
        return false;
    }
    for (const QChar character : name) {
        if (character.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}
