/*
 * Connects a region tab to a scene and a picture, scripts the camera's replies, and turns areas,
 * sent records and overlays into values that tests can compare. attach comes first, then
 * answerWith before the form is entered, and sentWith once the form has sent its record. The form
 * uses the fixture's scene and picture by address, so it must not outlive the fixture.
 */
#include "RegionTabFixture.h"

#include <QAbstractButton>
#include <QTest>

#include "setup/camera/UiCameraPreviewDecorator.h"

namespace cameratabstest {

void setArea(UiCameraRegionTabWidget::Area& area, const AreaValues& values) {
    for (size_t slot = 0; slot < values.size(); ++slot) {
        // high continues the sign of low: 5 becomes 5 and 0, -5 becomes -5 and -1. areaOf checks
        // the same rule on the way back.
        area[slot] = {values.at(slot), values.at(slot) < 0 ? -1 : 0};
    }
}

AreaValues areaOf(const UiCameraRegionTabWidget::Area& area) {
    AreaValues values{};
    for (size_t slot = 0; slot < values.size(); ++slot) {
        EXPECT_EQ(area[slot].high, area[slot].low < 0 ? -1 : 0) << slot;
        values.at(slot) = area[slot].low;
    }
    return values;
}

void RegionTabFixture::attach(UiCameraBaseTabWidget& form) {
    form.setScene(&scene);
    QObject::connect(&form, &UiCameraBaseTabWidget::showImage, &form, [this, &form](bool shown) {
        imageRequests << shown;
        if (shown) {
            form.setRegionImageData(pictureAvailable ? &picture : nullptr);
        }
    });
}

void RegionTabFixture::answerWith(int id, std::vector<uint8_t> reply, int result) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    script.secondCopySize = reply.size();
    if (!reply.empty()) {
        // reply is captured by copy, as the script runs later. An empty reply sets no fill.
        script.fill = [reply](void*, void* record) { std::memcpy(record, reply.data(), reply.size()); };
    }
    settings.script(SettingExport::Action, cameraService, id, std::move(script));
}

std::vector<uint8_t> RegionTabFixture::sentWith(int id) const {
    const std::vector<SettingCall> calls = callsOf(SettingExport::Action, id);
    EXPECT_EQ(calls.size(), 1u) << id;
    return calls.empty() ? std::vector<uint8_t>{} : calls.back().secondBytes;
}

bool RegionTabFixture::overlayShown(int number) const {
    return scene.decoratorAt(number)->getDecoratorEnable();
}

std::vector<std::pair<QRect, bool>> RegionTabFixture::overlayStates() {
    std::vector<std::pair<QRect, bool>> states;
    for (int number : {1, 2, 3, 4, 5, 6, 7, 8}) {
        states.emplace_back(scene.getRegionRect(number), overlayShown(number));
    }
    states.emplace_back(QRect(scene.getRegionPoint(9), QSize(1, 1)), overlayShown(9));
    for (int number : {21, 22}) {
        const QList<QVariant> line = scene.getRegionCrossLine(number);
        states.emplace_back(QRect(line.value(0).toPoint(), line.value(1).toPoint()), overlayShown(number));
    }
    return states;
}

void RegionTabFixture::click(UiCameraBaseTabWidget& form, const char* name) {
    auto* button = setuptest::namedChild<QAbstractButton>(form, name);
    // Clicks near the left edge, where a check box has its indicator; the middle of a wide one can
    // lie beyond its text and miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace cameratabstest
