// Which tabs the camera setting page enables for a camera's protocol and model, and how it moves between
// tabs: the question before a tab with changes is left, and what each answer does to the tab forms.
#include <QMessageBox>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CameraSettingPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "setup/camera/UiCameraBaseTabWidget.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace camerasettingtest {
namespace {


// One camera and what the page should make of it: the profile kind, the end of the capability file
// path and the exact set of enabled tabs.
struct ProfileCase {
    const char* name;
    ListedCamera camera;
    bool ipCameraText;
    int kind;
    // What the chosen capability path ends with; empty for no file.
    const char* file;
    std::set<int> enabledTabs;
};

void PrintTo(const ProfileCase& profile, std::ostream* out) {
    *out << profile.name;
}

class CameraSettingProfiles : public CameraSettingPageFixture, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(CameraSettingProfiles, EnableTheTabsTheProfileAllows) {
    const ProfileCase& profile = GetParam();
    listCameras({{kCamera, profile.camera}}, {kCamera});
    // Both the list and the device information are scripted before the page is entered, because
    // entering it picks the profile from them.
    giveIpCameraText(profile.ipCameraText);
    ASSERT_NO_FATAL_FAILURE(makePage());
    enter(kCamera);

    ASSERT_NE(page->getCurrentCapability(), nullptr);
    EXPECT_EQ(page->getCurrentCapability()->profileKind, profile.kind);
    EXPECT_TRUE(page->getCurrentCapability()->getFilePath().endsWith(QLatin1String(profile.file)))
        << page->getCurrentCapability()->getFilePath().toStdString();
    EXPECT_TRUE(tabs()->isEnabled());
    for (int tab = 0; tab < UiCameraSettingForm::kTabCount; ++tab) {
        // Compares both ways, so a tab that is enabled without being in the set fails as well as
        // one that is missing.
        EXPECT_EQ(tabs()->isTabEnabled(tab), profile.enabledTabs.count(tab) == 1) << "tab " << tab;
    }
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_TRUE(page->isPreviewRunning());
}

// The two AN cases differ in the IP-camera text alone: without it the same file is chosen, but the
// kind falls from 1 to 4 and just tab 0 stays. Tab 10 follows the sensors and tab 11 the relays:
// MS, with sensors and no relay, has 10 without 11, PL has both, and the missing model, with no
// counts, has neither.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraSettingProfiles,
    ::testing::Values(
        ProfileCase{"Onvif", {"ONVIF", "Dome"}, true, 0, "ONVIF.xml", {0, 1, 4, 13}},
        ProfileCase{"NoProtocol", {"", ""}, true, 4, "", {0}},
        ProfileCase{"Advanced", {"P", "AD"}, true, 1, "P_AD_ADV.xml", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        ProfileCase{"AdvancedAnalog", {"P", "AN"}, true, 1, "P_AN_ADV.xml", {0, 1, 4, 7, 8, 10, 11, 13}},
        ProfileCase{"AdvancedAnalogWithoutIpCameras", {"P", "AN"}, false, 4, "P_AN_ADV.xml", {0}},
        ProfileCase{"MultiStreamWithSensorsOnly", {"P", "MS"}, true, 2, "P_MS_MS.xml", {0, 1, 4, 10, 13}},
        ProfileCase{"Standard", {"P", "PL"}, true, 3, "P_PL.xml", {0, 1, 4, 10, 11, 13}},
        // Not in the model list and not in the recorder's folder: the plain name, no file, no counts.
        ProfileCase{"MissingModel", {"P", "ZZ"}, true, 3, "0", {0, 1, 4, 13}}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

TEST_F(CameraSettingPageFixture, ACameraMissingFromTheListDisablesTheTabsAndStartsNoPreview) {
    listCameras({{kCamera, {"P", "AD"}}}, {kCamera});
    ASSERT_NO_FATAL_FAILURE(makePage());
    // Camera 6 is not in the list, which holds camera 5, so the lookup gives index -1. The page
    // must then stop short of the tab forms, the preview and the renderer.
    enter(kCamera + 1);

    EXPECT_EQ(page->getCurrentCameraIndex(), -1);
    EXPECT_FALSE(tabs()->isEnabled());
    EXPECT_FALSE(page->isPreviewRunning());
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    EXPECT_EQ(drawing.count(), 0U);
}

TEST_F(CameraSettingPageFixture, AFormIsGivenTheShownCameraAndItsReaderOnActivation) {
    // Camera 5 is put second so that its index, 1, differs from both its number and the default 0;
    // a form that mixed these up would fail below.
    listCameras({{7, {"P", "PL"}}, {kCamera, {"P", "AD"}}}, {7, kCamera});
    ASSERT_NO_FATAL_FAILURE(makePage());
    enter(kCamera);
    page->setCurrentTab(1);

    UiCameraBaseTabWidget* form = page->tabForm(1);
    EXPECT_EQ(form->getCameraIndex(), 1);
    ASSERT_NE(form->getCameraRecord(), nullptr);
    EXPECT_EQ(form->getCameraRecord()->cameraNumber, kCamera);
    EXPECT_EQ(form->getCapability(), page->getCurrentCapability());
    EXPECT_EQ(form->getScene(), previewWidget()->scene());

    // A negative index stands for the first record.
    form->setContext(-1, page->getCurrentCapability());
    // Index -1 is turned into 0, and the first record belongs to camera 7. The form's index
    // changes too, not just the record it returns.
    EXPECT_EQ(form->getCameraIndex(), 0);
    EXPECT_EQ(form->getCameraRecord()->cameraNumber, 7);
}

// Tab changes of an advanced camera, whose tabs are all enabled.
class CameraSettingTabChanges : public CameraSettingPageFixture {
protected:
    // Entering leaves the page on tab 0 with "0 refresh" in the journal, so tests that compare the
    // journal clear it first.
    void SetUp() override {
        CameraSettingPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(enterListedCamera(kCamera, {"P", "AD"}));
    }

    // Clicks the tab's button in the tab bar.
    void clickTab(int index) {
        QTabBar* bar = tabs()->tabBar();
        // An index without a tab gives an empty rectangle, and its centre would send the click to
        // some other place in the bar.
        ASSERT_TRUE(bar->tabRect(index).isValid());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
};

TEST_F(CameraSettingTabChanges, EnteringRefreshesTheInfoTabAndATabChangeTheNewForm) {
    // The whole journal is compared: entering refreshes the form of tab 0 and leaves the other
    // forms alone.
    EXPECT_EQ(journal, QStringList{"0 refresh"});
    journal.clear();

    page->setCurrentTab(3);
    EXPECT_EQ(journal, QStringList{"3 refresh"});
    EXPECT_EQ(page->getCurrentTabIndex(), 3);
    EXPECT_EQ(tabs()->currentIndex(), 3);
}

TEST_F(CameraSettingTabChanges, TheInfoTabIsNeverAskedNorDeactivated) {
    // Cancel is the answer that would show: a question asked by mistake would be recorded and
    // would also keep the page on tab 0.
    ModalBoxAnswerer answerer(QMessageBox::Cancel);
    page->tabForm(0)->setModified(true);
    journal.clear();

    ASSERT_NO_FATAL_FAILURE(clickTab(1));
    EXPECT_TRUE(answerer.boxes().isEmpty());
    // The changes on tab 0 do not hold the page back, and there is no "0 deactivate" before the
    // new form is refreshed.
    EXPECT_EQ(journal, QStringList{"1 refresh"});
    EXPECT_EQ(page->getCurrentTabIndex(), 1);
}

TEST_F(CameraSettingTabChanges, ATabWithoutChangesIsDeactivatedWithoutAQuestion) {
    page->setCurrentTab(1);
    ModalBoxAnswerer answerer(QMessageBox::Cancel);
    journal.clear();

    ASSERT_NO_FATAL_FAILURE(clickTab(4));
    EXPECT_TRUE(answerer.boxes().isEmpty());
    // The old form is deactivated before the new one is refreshed, and it gets neither apply nor
    // cancel.
    EXPECT_EQ(journal, (QStringList{"1 deactivate", "4 refresh"}));
}

// An answer to the question, the calls the forms should then receive in this order, and the tab
// that is shown at the end.
struct AnswerCase {
    const char* name;
    QMessageBox::StandardButton answer;
    QStringList journal;
    int currentTab;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.name;
}

class CameraSettingModifiedTab : public CameraSettingTabChanges, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CameraSettingModifiedTab, LeavingItAsksAndFollowsTheAnswer) {
    const AnswerCase& answer = GetParam();
    page->setCurrentTab(1);
    // Set through the page, which passes it to the form of the current tab, so tab 1 has to be
    // selected first.
    page->setModified(true);
    ASSERT_TRUE(page->isModified());
    journal.clear();
    // Has to exist before the click: the message box runs its own event loop inside the click, and
    // nothing after that line runs until the box is answered.
    ModalBoxAnswerer answerer(answer.answer);

    ASSERT_NO_FATAL_FAILURE(clickTab(4));
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, QStringLiteral("Apply"));
    EXPECT_EQ(journal, answer.journal);
    EXPECT_EQ(page->getCurrentTabIndex(), answer.currentTab);
    // The click has already moved the tab bar when the question comes up. After Cancel the widget
    // must be back on tab 1, in step with the page's own index.
    EXPECT_EQ(tabs()->currentIndex(), answer.currentTab);
}

// No: the change runs once inside the answer and goes on afterwards, so the new form is refreshed twice.
INSTANTIATE_TEST_SUITE_P(
    Answers, CameraSettingModifiedTab,
    ::testing::Values(AnswerCase{"Yes", QMessageBox::Yes, {"1 apply", "1 deactivate", "4 refresh"}, 4},
                      AnswerCase{"No",
                                 QMessageBox::No,
                                 {"1 cancel", "1 deactivate", "4 refresh", "1 deactivate", "4 refresh"},
                                 4},
                      AnswerCase{"Cancel", QMessageBox::Cancel, {}, 1}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(CameraSettingTabChanges, ThePageProtocolReachesTheActiveForm) {
    page->setCurrentTab(3);
    page->setModified(true);
    // The page hands the flag to the active form alone, which the unchanged form of tab 1
    // confirms.
    EXPECT_TRUE(page->tabForm(3)->isModified());
    EXPECT_FALSE(page->tabForm(1)->isModified());
    journal.clear();

    page->apply();
    EXPECT_EQ(journal, QStringList{"3 apply"});
    // The page's answer comes from the active form, whose flag is cleared once the changes are
    // applied.
    EXPECT_FALSE(page->isModified());

    // A region edited in the preview counts as a change to the active form. The flag was cleared
    // by the apply above, so it can only have been set again by this signal.
    emit static_cast<UiCameraPreviewScene*>(previewWidget()->scene())->regionModified(1);
    EXPECT_TRUE(page->tabForm(3)->isModified());
}

TEST_F(CameraSettingTabChanges, LeavingThePageDeactivatesTheActiveFormAndStopsThePreview) {
    page->setCurrentTab(3);
    journal.clear();

    page->leavePage();
    // The active form is deactivated once, with no apply or cancel, and forms that are not active
    // hear nothing.
    EXPECT_EQ(journal, QStringList{"3 deactivate"});
    EXPECT_FALSE(page->isPreviewRunning());
}

} // namespace
} // namespace camerasettingtest
