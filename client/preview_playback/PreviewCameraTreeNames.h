#pragma once

#include <QString>

// The live-view camera tree's item roles, node kinds, states and strip images, shared by its model and
// everything that reads or redraws its nodes.
namespace cameratree {

constexpr int kKindRole = 33;
constexpr int kNameRole = 34;
constexpr int kRecorderIndexRole = 35;
constexpr int kUuidRole = 36;
constexpr int kCameraCountRole = 37;
constexpr int kCameraListCountRole = 38;
// The camera list count of a recorder that reports more cameras than it lists: its listed cameras play, and
// the ports of the others keep their cameras for when the recorder lists them again.
constexpr int kCutCameraListCount = -1;
constexpr int kCameraIdRole = 39;
constexpr int kStateRole = 40;
constexpr int kVisibleRole = 45;
constexpr int kStreamCountRole = 46;

inline const QString kRecorderKind = QStringLiteral("NVR");
inline const QString kIpCameraKind = QStringLiteral("IpCamera");
inline const QString kAnalogCameraKind = QStringLiteral("AnalogCamera");
inline const QString kAudioKind = QStringLiteral("Audio");
inline const QString kEnable = QStringLiteral("enable");
inline const QString kDisable = QStringLiteral("disable");
inline const QString kVisible = QStringLiteral("visible");
inline const QString kInvisible = QStringLiteral("invisible");

inline const QString kRecorderImage = QStringLiteral("./images/TreeIcon/nvr.png");
inline const QString kCameraImage = QStringLiteral("./images/TreeIcon/camera.png");
inline const QString kInvisibleImage = QStringLiteral("./images/TreeIcon/camera-invisible.png");
inline const QString kVoiceImage = QStringLiteral("./images/TreeIcon/voice.png");

} // namespace cameratree
