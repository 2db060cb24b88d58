/*
 * Holds the state shared by the camera tab forms: the shown camera's record, its capability
 * reader, the scene and the modified mark. setCameraSetting supplies the list from which
 * setContext picks the record, so it has to come first. The mark drives the Apply and Cancel
 * buttons. Two further methods convert region rectangles between picture and scene coordinates.
 */
#include "setup/camera/UiCameraBaseTabWidget.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMainWindow>
#include <QtDebug>

#include <cmath>

#include "interface/setup/common/IfCameraSetting.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace {

// floor(v + 0.5) of value x numerator / denominator.
int scaledRound(double value, double numerator, double denominator) {
    // Halves round upwards for negative values too: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value * numerator / denominator + 0.5));
}

} // namespace

UiCameraBaseTabWidget::UiCameraBaseTabWidget(QWidget* parent) : QWidget(parent) {}

void UiCameraBaseTabWidget::setModified(bool value) {
    modified = value;
    for (QAbstractButton* button : {applyButton, cancelButton}) {
        // The mark can be set before connectApplyButtons has run, or in a form without these
        // buttons.
        if (button != nullptr) {
            button->setEnabled(value);
        }
    }
}

void UiCameraBaseTabWidget::onContentModified() {
    setModified(true);
}

bool UiCameraBaseTabWidget::isModified() {
    return modified;
}

void UiCameraBaseTabWidget::deactivate() {}

void UiCameraBaseTabWidget::updateRegionImage() {
    emit showImage(true);
    // Reads the pointer that the slot of showImage has just set; with a queued connection this
    // would still test the previous picture.
    setEnabled(regionImageData != nullptr);
}

void UiCameraBaseTabWidget::setScene(UiCameraPreviewScene* value) {
    if (value != nullptr) {
        scene = value;
    }
}

// Replaces only the list. cameraRecord keeps pointing where it did until the next setContext.
void UiCameraBaseTabWidget::setCameraSetting(IfCameraSetting* setting) {
    cameraSetting = setting;
    cameraList = setting != nullptr ? setting->getRecord() : nullptr;
}

// An index at or beyond the capacity leaves cameraRecord null but is still kept in cameraIndex, so
// forms must test the record and not the index.
void UiCameraBaseTabWidget::setContext(int index, IfCameraIpCamBaseCapability* reader) {
    cameraIndex = index < 0 ? 0 : index;
    const bool inList = cameraList != nullptr && cameraList->records != nullptr &&
                        cameraIndex < IfCameraSetting::kCapacity;
    cameraRecord = inList ? cameraList->records + cameraIndex : nullptr;
    capability = reader;
}

void UiCameraBaseTabWidget::connectKeyboardButton(QAbstractButton* button) {
    button->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
    // The main window's class lives above this library; its slot is reached by name.
    if (QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow(); mainWindow != nullptr) {
        connect(button, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
}

void UiCameraBaseTabWidget::connectApplyButtons(QAbstractButton* apply, QAbstractButton* cancel) {
    applyButton = apply;
    cancelButton = cancel;
    connect(apply, &QAbstractButton::clicked, this, &UiCameraBaseTabWidget::onApplyButtonClicked);
    connect(cancel, &QAbstractButton::clicked, this, &UiCameraBaseTabWidget::onCancelButtonClicked);
    // Brings the newly attached buttons in line with the mark as it stands.
    setModified(modified);
}

int32_t UiCameraBaseTabWidget::cameraNumber() const {
    return cameraRecord != nullptr ? cameraRecord->cameraNumber : -1;
}

// Right and bottom are inclusive, hence the + 1 for the size and the - 1 for the far corner. From
// a picture 800 wide to a scene 400 wide, left 100 and right 299 give x 50 and width 100, so the
// region spans 50 to 149.
void UiCameraBaseTabWidget::setRegionRect(int id, int left, int top, int right, int bottom, int imageWidth,
                                          int imageHeight) {
    if (scene == nullptr || imageWidth == 0 || imageHeight == 0) {
        return;
    }
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    const int x = scaledRound(left, sceneWidth, imageWidth);
    const int y = scaledRound(top, sceneHeight, imageHeight);
    const int width = scaledRound(right - left + 1, sceneWidth, imageWidth);
    const int height = scaledRound(bottom - top + 1, sceneHeight, imageHeight);
    scene->setRegionRect(id, QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1)));
}

// The reverse of setRegionRect: scene 50 to 149 of 400 becomes 100 to 299 of 800. Both ways round
// to whole pixels, so a round trip can shift an edge: left 1 of a picture 704 wide becomes 1 in
// the scene and comes back as 2.
QRect UiCameraBaseTabWidget::getRegionRectInImage(int id, int imageWidth, int imageHeight) {
    if (scene == nullptr) {
        // These corners make a rectangle of width and height 0.
        return QRect(QPoint(0, 0), QPoint(-1, -1));
    }
    const QRect region = scene->getRegionRect(id);
    const double sceneWidth = scene->sceneRect().width();
    const double sceneHeight = scene->sceneRect().height();
    const int x = scaledRound(imageWidth, region.left(), sceneWidth);
    const int y = scaledRound(imageHeight, region.top(), sceneHeight);
    const int width = scaledRound(imageWidth, region.right() - region.left() + 1, sceneWidth);
    const int height = scaledRound(imageHeight, region.bottom() - region.top() + 1, sceneHeight);
    qDebug() << "Region" << id << "rect:" << region;
    qDebug() << "result.x()" << x << "result.y()" << y << "result.width()" << width << "result.height()" << height;
    return QRect(QPoint(x, y), QPoint(x + width - 1, y + height - 1));
}
