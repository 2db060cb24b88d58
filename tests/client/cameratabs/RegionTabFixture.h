#pragma once

// The privacy mask, motion detection and video analytics tabs offscreen: a preview scene of their own, and
// the page's answer to showImage(true) with a region picture of 1280 x 720 (or none), as the camera setting
// page gives it.

#include <QList>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "CameraTabFixture.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraRegionTabWidget.h"

namespace cameratabstest {

constexpr int kGetPrivacyMask = 163;
constexpr int kSetPrivacyMask = 176;
constexpr int kGetMotionDetection = 165;
constexpr int kSetMotionDetection = 178;

// An entry's area: its number, then left, top, width and height.
using AreaValues = std::array<int32_t, UiCameraRegionTabWidget::kAreaSlots>;

void setArea(UiCameraRegionTabWidget::Area& area, const AreaValues& values);
AreaValues areaOf(const UiCameraRegionTabWidget::Area& area);

// A record as the tab sent it.
template <typename Record> Record recordOf(const std::vector<uint8_t>& bytes) {
    Record record{};
    EXPECT_EQ(bytes.size(), sizeof record);
    if (!bytes.empty()) {
        std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    }
    return record;
}

class RegionTabFixture : public CameraTabFixture {
protected:
    // The scene and the picture's answer for that form.
    void attach(UiCameraBaseTabWidget& form);
    // The camera's reply to the get of that id, keeping what the tab sent in it.
    void answerWith(int id, std::vector<uint8_t> reply, int result = 1);
    template <typename Record> void answerWith(int id, const Record& reply, int result = 1) {
        answerWith(id, bytesOf(&reply, sizeof reply), result);
    }
    // The only record sent with that id since the mark.
    std::vector<uint8_t> sentWith(int id) const;
    bool overlayShown(int number) const;
    // Every overlay of the scene (1 to 9, 21 and 22): where it is and whether it shows.
    std::vector<std::pair<QRect, bool>> overlayStates();
    void click(UiCameraBaseTabWidget& form, const char* name);

    UiCameraPreviewScene scene;
    RegionImageRecord picture{1280, 720, 0, 0, 0, nullptr};
    bool pictureAvailable = true;
    QList<bool> imageRequests;
};

} // namespace cameratabstest
