/*
 * Builds the camera page, passes the setup page's calls to the active tab form and ties the
 * preview's life to the page's. The constructor makes the tab forms once through a maker function,
 * gives them one shared scene and camera setting, and subscribes to recorder connections.
 * refreshSetting takes the renderer, brings up tab 0 and then starts the preview; leavePage stops
 * the preview, lets the renderer go and deactivates the tab. A lost recorder runs leavePage, and
 * its return starts preview and tab again on the same page object.
 */
#include "setup/camera/UiCameraSettingForm.h"

#include <QEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QtDebug>

#include <algorithm>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "setup/SetupAreaOwner.h"
#include "setup/camera/UiCameraBasicForm.h"
#include "setup/camera/UiCameraExposureForm.h"
#include "setup/camera/UiCameraInformationForm.h"
#include "setup/camera/UiCameraIvaForm.h"
#include "setup/camera/UiCameraMfzForm.h"
#include "setup/camera/UiCameraMotionDetectionForm.h"
#include "setup/camera/UiCameraPreferenceForm.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraPrivacyMaskForm.h"
#include "setup/camera/UiCameraPtzForm.h"
#include "setup/camera/UiCameraRelayForm.h"
#include "setup/camera/UiCameraRoiForm.h"
#include "setup/camera/UiCameraSensorForm.h"
#include "setup/camera/UiCameraSmartStreamForm.h"
#include "setup/camera/UiCameraStreamForm.h"
#include "ui_UiCameraSettingForm.h"

std::atomic<UiCameraSettingForm*> UiCameraSettingForm::instance{nullptr};
std::atomic<int> UiCameraSettingForm::runningFrameCallbacks{0};

namespace {

// The IVA form is made after the sensor and relay forms.
constexpr int kSettingFormMakingOrder[UiCameraSettingForm::kTabCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 9, 12, 13};
// Must stay equal to the case of the smart-stream form in makeCameraTabForm, because its signal is
// connected through this index.
constexpr int kSmartStreamTab = 6;
constexpr int kSettingFormSceneHeight = 300;

// The case numbers are page indices of the tab widget, so they follow the order of its pages. An
// index outside 0 to 13 gives null, for which createTabForms keeps no entry.
UiCameraBaseTabWidget* makeCameraTabForm(int index, QWidget* page) {
    switch (index) {
    case 0:
        return new UiCameraInformationForm(page);
    case 1:
        return new UiCameraBasicForm(page);
    case 2:
        return new UiCameraPreferenceForm(page);
    case 3:
        return new UiCameraExposureForm(page);
    case 4:
        return new UiCameraStreamForm(page);
    case 5:
        return new UiCameraRoiForm(page);
    case 6:
        return new UiCameraSmartStreamForm(page);
    case 7:
        return new UiCameraPrivacyMaskForm(page);
    case 8:
        return new UiCameraMotionDetectionForm(page);
    case 9:
        return new UiCameraIvaForm(page);
    case 10:
        return new UiCameraSensorForm(page);
    case 11:
        return new UiCameraRelayForm(page);
    case 12:
        return new UiCameraMfzForm(page);
    case 13:
        return new UiCameraPtzForm(page);
    default:
        return nullptr;
    }
}

} // namespace

// The empty RendererSource makes takeRenderer fall back to binding setupAreaRenderer to the setup
// area.
UiCameraSettingForm::UiCameraSettingForm(int) : UiCameraSettingForm(&makeCameraTabForm, RendererSource()) {}

UiCameraSettingForm::UiCameraSettingForm(const TabFormMaker& makeTabForm, RendererSource source)
    : ui(new Ui::UiCameraSettingForm), rendererSource(std::move(source)) {
    ui->setupUi(this);
    instance = this;
    previewScene = new UiCameraPreviewScene();
    ui->previewWidget->setScene(previewScene);
    createTabForms(makeTabForm);
    connectSignals();
    cameraList = cameraSetting.getRecord();
    if (DVRConnectManager* manager = DVRConnectManager::getInstance(true)) {
        // Queued, so the slots run later from the GUI thread's event loop and not inside the
        // manager's emit. The selected recorder may have changed by then; the slots compare
        // against the one selected on arrival.
        connect(manager, &DVRConnectManager::deviceRemoving, this, &UiCameraSettingForm::onDeviceDisconnected,
                Qt::QueuedConnection);
        connect(manager, &DVRConnectManager::deviceDisconnecting, this, &UiCameraSettingForm::onDeviceDisconnected,
                Qt::QueuedConnection);
        connect(manager, &DVRConnectManager::deviceConnected, this, &UiCameraSettingForm::onDeviceConnected,
                Qt::QueuedConnection);
        DVRConnectManager::returnInstance();
    }
}

UiCameraSettingForm::~UiCameraSettingForm() {
    leavePage();
    UiCameraSettingForm* self = this;
    // Clears the pointer only if it still names this page, so a page constructed later stays
    // reachable. The wait comes after it: a callback that had already loaded the pointer finishes
    // before the forms and the scene are deleted.
    instance.compare_exchange_strong(self, nullptr);
    waitForFrameCallbacks();
    previewScene->disconnect(this);
    // The forms go before the scene whose pointer they were given, and deleting them here also
    // takes them out of their scroll areas, so Qt does not delete them twice.
    for (UiCameraBaseTabWidget* form : std::as_const(tabForms)) {
        delete form;
    }
    tabForms.clear();
    ui->previewWidget->setScene(nullptr);
    delete previewScene;
    previewScene = nullptr;
    delete ui;
}

void UiCameraSettingForm::createTabForms(const TabFormMaker& makeTabForm) {
    tabForms.clear();
    // Two passes: the forms are made in the making order, then wrapped in the map's key order, so
    // the IVA form is made after forms 10 and 11 but laid out before them.
    for (int index : kSettingFormMakingOrder) {
        if (UiCameraBaseTabWidget* form = makeTabForm(index, ui->tabWidget->widget(index))) {
            tabForms.insert(index, form);
        }
    }
    for (auto entry = tabForms.cbegin(); entry != tabForms.cend(); ++entry) {
        QWidget* page = ui->tabWidget->widget(entry.key());
        UiCameraBaseTabWidget* form = entry.value();
        auto* scrollArea = new QScrollArea(page);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scrollArea);
        scrollArea->setFrameShape(QFrame::NoFrame);
        scrollArea->setFocusPolicy(Qt::TabFocus);
        scrollArea->setWidgetResizable(true);
        scrollArea->setWidget(form);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        form->setObjectName(QStringLiteral("scrollArea"));
        connect(form, &UiCameraBaseTabWidget::showImage, this, &UiCameraSettingForm::setImageShown);
        form->setScene(previewScene);
        form->setCameraSetting(&cameraSetting);
    }
    // The cast gives null when a caller's maker supplied another form type; the stream signal then
    // stays unconnected.
    if (auto* smartStream = qobject_cast<UiCameraSmartStreamForm*>(tabForm(kSmartStreamTab))) {
        connect(smartStream, &UiCameraSmartStreamForm::currentStreamModified, this,
                &UiCameraSettingForm::onStreamIndexModified);
    }
    currentTabIndex = ui->tabWidget->currentIndex();
}

void UiCameraSettingForm::connectSignals() {
    connect(&previewTimer, &QTimer::timeout, this, &UiCameraSettingForm::updatePreview);
    previewStartTimer.setSingleShot(true);
    connect(&previewStartTimer, &QTimer::timeout, this, &UiCameraSettingForm::retryPreviewStart);
    connect(previewScene, &UiCameraPreviewScene::UpdateCrossLine, this, &UiCameraSettingForm::onUpdateCrossLine);
    connect(previewScene, &UiCameraPreviewScene::updateRect, this, &UiCameraSettingForm::onUpdateRect);
    connect(previewScene, &UiCameraPreviewScene::regionModified, this, &UiCameraSettingForm::onRegionModified);
}

UiCameraSettingForm* UiCameraSettingForm::getInstance() {
    return instance;
}

// Without a form for the active tab the page counts as unmodified.
bool UiCameraSettingForm::isModified() {
    UiCameraBaseTabWidget* form = activeForm();
    return form != nullptr && form->isModified();
}

void UiCameraSettingForm::setModified(bool modified) {
    if (UiCameraBaseTabWidget* form = activeForm()) {
        form->setModified(modified);
    }
}

void UiCameraSettingForm::apply() {
    if (UiCameraBaseTabWidget* form = activeForm()) {
        form->onApplyButtonClicked();
    }
}

void UiCameraSettingForm::setCurrentTab(int index) {
    ui->tabWidget->setCurrentIndex(index);
}

void UiCameraSettingForm::refreshSetting() {
    if (currentCameraIndex == -1) {
        ui->tabWidget->setEnabled(false);
        return;
    }
    ui->tabWidget->setEnabled(true);
    enableTabs();
    takeRenderer();
    // The tab widget may already show another tab than the active one (a disabled tab moves it on).
    if (ui->tabWidget->currentIndex() != 0) {
        ui->tabWidget->setCurrentIndex(0);
    } else {
        // Setting index 0 again would emit no currentChanged, so the tab is activated directly.
        switchTab(0);
    }
    startPreview();
}

void UiCameraSettingForm::leavePage() {
    if (previewRunning) {
        // Stopped while the renderer is still set, because stopPreview uses it to switch region
        // drawing off.
        stopPreview();
    }
    renderer = nullptr;
    // A frame callback that took the renderer before it was let go finishes its drawing first.
    waitForFrameCallbacks();
    watchPreviewGeometry(false);
    // Tab 0 gets no deactivate call, so a form placed there must not depend on one.
    if (currentTabIndex != 0) {
        if (UiCameraBaseTabWidget* form = activeForm()) {
            form->deactivate();
        }
    }
}

void UiCameraSettingForm::onRegionModified(int) {
    if (UiCameraBaseTabWidget* form = activeForm()) {
        form->setModified(true);
    }
}

void UiCameraSettingForm::onDeviceDisconnected(QUuid recorder) {
    if (recorder == currentSetupDevice()) {
        leavePage();
    }
}

void UiCameraSettingForm::onDeviceConnected(QUuid recorder) {
    if (recorder != currentSetupDevice() || !isVisible() || currentCameraIndex == -1) {
        return;
    }
    // leavePage let the renderer go on the disconnect, and startPreview needs it to switch region
    // drawing on.
    takeRenderer();
    startPreview();
    switchTab(currentTabIndex);
}

void UiCameraSettingForm::showEvent(QShowEvent* event) {
    fixPageSize();
    UiFormObject::showEvent(event);
}

void UiCameraSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}

void UiCameraSettingForm::fixPageSize() {
    SetupAreaOwner* owner = SetupAreaOwner::ofMainWindow();
    QScrollArea* scrollArea = owner != nullptr ? owner->getScrollArea() : nullptr;
    if (scrollArea == nullptr) {
        return;
    }
    const int areaWidth = scrollArea->width();
    const int areaHeight = scrollArea->height();
    int formWidth = 0;
    int formHeight = 0;
    // The largest form decides, so the page keeps one size whichever tab is shown.
    for (const UiCameraBaseTabWidget* form : std::as_const(tabForms)) {
        formWidth = std::max(formWidth, form->geometry().width());
        formHeight = std::max(formHeight, form->geometry().height());
    }
    // In an area of 1000 x 800 the limits are 836 x 360. A form of 700 x 300 fits both and gives a
    // page of 764 x 660. One of 700 x 500 is too tall: the width becomes 786, since 722 is below
    // 836, and the height 720. A form 900 wide leaves the width at its start value, 1000 - 100 =
    // 900.
    const int maxFrameWidth = areaWidth - 164;
    const int maxFrameHeight = areaHeight - 80 - kSettingFormSceneHeight - 60;
    qDebug() << "initial" << "thisMaxSize.width(): " << areaWidth << "thisMaxSize.height(): " << areaHeight
             << "this->maximumWidth(): " << formWidth << "this->maximumHeight(): " << formHeight;
    int width = areaWidth - 100;
    if (formWidth < maxFrameWidth && formHeight < maxFrameHeight) {
        width = formWidth + 64;
    } else if (formWidth + 22 < maxFrameWidth) {
        width = formWidth + 86;
    }
    const int height =
        formHeight < maxFrameHeight ? kSettingFormSceneHeight + formHeight + 60 : areaHeight - 80;
    qDebug() << "width: " << width << " height: " << height << "maxFrameWidth: " << maxFrameWidth
             << " maxFrameHeight: " << maxFrameHeight;
    // Equal minimum and maximum fix the size, so layouts cannot stretch the page.
    setMinimumSize(width, height);
    setMaximumSize(width, height);
    qDebug() << "this->minimumWidth(): " << minimumWidth() << "this->minimumHeight(): " << minimumHeight();
}
