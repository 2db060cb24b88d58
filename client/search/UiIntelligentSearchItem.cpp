/*
 * Fills one result tile and reports a double click on it. The setters write the labels, while
 * recorder, camera and port are only stored, for getResultSource to give back to whoever receives
 * the tile from dbClickSearchItem.
 */
#include "search/UiIntelligentSearchItem.h"

#include <QMouseEvent>
#include <QPixmap>

#include "ui_UiIntelligentSearchItem.h"

UiIntelligentSearchItem::UiIntelligentSearchItem(QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::UiIntelligentSearchItem>()) {
    form->setupUi(this);
}

UiIntelligentSearchItem::~UiIntelligentSearchItem() = default;

void UiIntelligentSearchItem::setInfoText(const QString& text) {
    form->labelInfo->setText(text);
}

void UiIntelligentSearchItem::setFindTime(const QDateTime& time) {
    // The full time is kept for getFindTime, since the label shows whole seconds only.
    findTime = time;
    form->labelFindTime->setText(time.toString("yyyy/MM/dd\nhh:mm:ss"));
}

void UiIntelligentSearchItem::setSnapshot(const QPixmap& picture) {
    form->labelSnapshot->setPixmap(picture);
}

void UiIntelligentSearchItem::setResultSource(const QUuid& uuid, int cameraNumber, int portIndex) {
    recorder = uuid;
    camera = cameraNumber;
    port = portIndex;
}

void UiIntelligentSearchItem::getResultSource(QUuid* uuid, int* cameraNumber, int* portIndex) const {
    if (uuid != nullptr) {
        *uuid = recorder;
    }
    if (cameraNumber != nullptr) {
        *cameraNumber = camera;
    }
    if (portIndex != nullptr) {
        *portIndex = port;
    }
}

void UiIntelligentSearchItem::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base handler still runs on this tile afterwards, so a directly connected receiver must
    // not delete it.
    emit dbClickSearchItem(this);
    QWidget::mouseDoubleClickEvent(event);
}
