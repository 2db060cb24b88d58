// The camera setting page over the demo's recorder (the emulator with the demo's options, as scripts/demo
// starts it) through the real settings library and SDK, on its IP camera "Camera 4": every camera tab opens,
// and a brightness or a privacy mask applied on its tab comes back when the page is opened again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <utility>

#include "DemoRecorderOptions.h"
#include "ModalBoxAnswerer.h"
#include "PreviewSetupArea.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraBaseTabWidget.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraSettingForm.h"

namespace {

// Counted from zero, so 3 is the camera called "Camera 4".
constexpr int kIpCamera = 3;
// The tab constants are positions in the tab widget, counted from zero. They have to follow if
// tabs are added or moved.
constexpr int kBasicTab = 1;
constexpr int kPrivacyMaskTab = 7;
constexpr int kSensorTab = 10;
constexpr int kRelayTab = 11;
// The last valid index, not a count: the loop over the tabs includes it and so visits 14 of them.
constexpr int kLastTab = 13;

class CameraSettingDemoRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a running emulator there is no port to connect to, so the test stops here
        // instead of failing later on every page access.
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(
            session.open(emulator.port(), QStringLiteral("admin"), QStringLiteral("admin")));
        area = std::make_unique<camerasettingtest::PreviewSetupArea>();
        area->show();
        openPage();
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: the page and its area go while the
        // session is still open, and the session closes last.
        page.reset();
        area.reset();
        session.close();
    }

    // The page entered for the IP camera, as the setup tree enters it.
    void openPage() {
        // Also serves to reopen. The assignment destroys the former page, so what a test reads
        // afterwards cannot be left over in its widgets; pointers into that page are dead from
        // here on.
        page = std::make_unique<UiCameraSettingForm>(0);
        area->setSetupPageWidget(page.get());
        // The camera is chosen before the refresh, so the settings loaded are those of this
        // camera.
        page->setCurrentChild(kIpCamera);
        page->refreshSetting();
        QCoreApplication::processEvents();
    }
    QTabWidget* tabs() const { return page->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    UiCameraBaseTabWidget* showTab(int index) {
        tabs()->setCurrentIndex(index);
        // Handles the events the tab change has posted before the caller looks at the form.
        QCoreApplication::processEvents();
        return page->tabForm(index);
    }
    void apply(UiCameraBaseTabWidget* form) {
        // Has to exist before the click: a modal box opened by it would otherwise hold up the test
        // until somebody answered.
        ModalBoxAnswerer answerer;
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        // A successful apply shows no box. The text of the first box is read only when the
        // expectation fails, so front() is not called on an empty list.
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().front().text.toStdString();
        EXPECT_FALSE(form->isModified());
    }
    QGraphicsView* preview() const {
        return page->findChild<QGraphicsView*>(QStringLiteral("previewWidget"));
    }
    // The cast is not checked at run time; it holds as long as the preview shows a
    // UiCameraPreviewScene.
    UiCameraPreviewScene* scene() const { return static_cast<UiCameraPreviewScene*>(preview()->scene()); }

    // The order of these members matters. They are destroyed from the bottom up, so the emulator
    // outlives the session that talks to it, and the data folder outlives them all.
    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{testsupport::demoRecorderOptions()};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<camerasettingtest::PreviewSetupArea> area;
    std::unique_ptr<UiCameraSettingForm> page;
};

TEST_F(CameraSettingDemoRecorder, EveryTabOfTheIpCameraOpens) {
    for (int index = 0; index <= kLastTab; ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(tabs()->isTabEnabled(index));
        UiCameraBaseTabWidget* form = showTab(index);
        // Stops at a tab without a form, because the last check of the loop goes through this
        // pointer.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(page->getCurrentTabIndex(), index);
        EXPECT_TRUE(form->isEnabled());
    }
}

// The width of the text field of a combo box showing `text`, as its style lays the box out.
int comboTextRoom(const QComboBox& combo, const QString& text) {
    QStyleOptionComboBox option;
    // Takes over the widget's state, rectangle and font. The text and the frame are not part of
    // that and are set by hand, since a style may use them to lay out the box.
    option.initFrom(&combo);
    option.currentText = text;
    option.frame = true;
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo).width();
}

// The camera's sensors and relays, listed in the combo of their tab, each entry whole.
TEST_F(CameraSettingDemoRecorder, TheSensorAndRelayListsShowTheirEntriesWhole) {
    // The pairs hold the name as a const char*, so both have the same type although the names
    // differ in length.
    for (const auto& [tab, name] : {std::pair{kSensorTab, "sensorCombo"}, std::pair{kRelayTab, "relayCombo"}}) {
        SCOPED_TRACE(name);
        auto* points = showTab(tab)->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(points, nullptr);
        // An empty combo would pass the loop below without a single check.
        ASSERT_GT(points->count(), 0);
        for (int entry = 0; entry < points->count(); ++entry) {
            const QString text = points->itemText(entry);
            // Measures the entry in the combo's own font against the width left for text, without
            // the frame and the arrow.
            EXPECT_LE(QFontMetrics(points->font()).horizontalAdvance(text), comboTextRoom(*points, text))
                << text.toStdString() << " in a combo " << points->width() << " pixels wide";
        }
    }
}

TEST_F(CameraSettingDemoRecorder, AnAppliedBrightnessComesBackOnReopen) {
    UiCameraBaseTabWidget* basic = showTab(kBasicTab);
    auto* brightness = basic->findChild<UiSetupSliderEditForm*>(QStringLiteral("videoAdjBrightSEWidget"));
    ASSERT_NE(brightness, nullptr);
    // Makes sure that 10 is a real change. If the recorder already held 10, the reopened page
    // would prove nothing.
    ASSERT_EQ(brightness->getEditWidget()->value(), 50);
    // With the old value selected, typing replaces it; otherwise the digits would be added to the
    // 50.
    brightness->getEditWidget()->selectAll();
    QTest::keyClicks(brightness->getEditWidget(), QStringLiteral("10"));
    QTest::keyClick(brightness->getEditWidget(), Qt::Key_Enter);
    ASSERT_TRUE(basic->isModified());
    apply(basic);

    openPage();
    // The form and the slider are looked up again, because the earlier pointers belonged to the
    // page that openPage() has just destroyed.
    basic = showTab(kBasicTab);
    brightness = basic->findChild<UiSetupSliderEditForm*>(QStringLiteral("videoAdjBrightSEWidget"));
    EXPECT_EQ(brightness->getEditWidget()->value(), 10);
}

TEST_F(CameraSettingDemoRecorder, ADrawnPrivacyMaskComesBackOnReopen) {
    UiCameraBaseTabWidget* masks = showTab(kPrivacyMaskTab);
    auto* mask = masks->findChild<QCheckBox*>(QStringLiteral("region1Check"));
    ASSERT_NE(mask, nullptr);
    ASSERT_FALSE(mask->isChecked());
    // Ticking the mask puts its rectangle on the region picture; the operator drags it to its place.
    QTest::mouseClick(mask, Qt::LeftButton, {}, QPoint(6, mask->height() / 2));
    ASSERT_TRUE(mask->isChecked());
    const QRect placed = scene()->getRegionRect(1);
    ASSERT_FALSE(placed.isEmpty());
    // The rectangle is in scene coordinates but the mouse works in view pixels, so its centre is
    // converted first.
    const QPoint from = preview()->mapFromScene(QPointF(placed.center()));
    const QPoint to = from + QPoint(20, 10);
    QTest::mousePress(preview()->viewport(), Qt::LeftButton, {}, from);
    // A step on the way, so that the mask is dragged and does not just see a press and a release.
    QTest::mouseMove(preview()->viewport(), from + QPoint(10, 5));
    QTest::mouseMove(preview()->viewport(), to);
    QTest::mouseRelease(preview()->viewport(), Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    // Read back from the scene rather than worked out, because 20 by 10 view pixels need not be
    // the same distance in the scene.
    const QRect drawn = scene()->getRegionRect(1);
    EXPECT_NE(drawn.topLeft(), placed.topLeft()) << "the drag did not move the mask";
    apply(masks);

    openPage();
    masks = showTab(kPrivacyMaskTab);
    EXPECT_TRUE(masks->findChild<QCheckBox*>(QStringLiteral("region1Check"))->isChecked());
    // The whole rectangle must come back exactly, both place and size, after its way through the
    // recorder.
    EXPECT_EQ(scene()->getRegionRect(1), drawn);
    // Mask 2 was left alone and must still be off, so applying one mask does not switch on its
    // neighbour.
    EXPECT_FALSE(masks->findChild<QCheckBox*>(QStringLiteral("region2Check"))->isChecked());
}

} // namespace
