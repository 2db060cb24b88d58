/*
 * Draws a map icon through style sheets, reports double and right clicks with a copy of its item,
 * and runs the drag that moves it. Setting an item stores the record before choosing the picture,
 * because the picture name comes from the stored type. A left press only notes its position; the
 * move handler measures from there and starts the drag once the pointer has gone far enough. The
 * mouse handlers do not pass events on to QPushButton, which keeps clicks from toggling the
 * checked state.
 */
#include "emap/UiEmapIcon.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include "interface/emap/EmapDragPayload.h"
#include "interface/emap/EmapItemKinds.h"

namespace {

constexpr int kEmapFlashDotSize = 22;
constexpr int kEmapPictureSize = 32;

QString emapIconUpPicture(int type) {
    return QStringLiteral("./images/emap/%1-up.png").arg(EmapItemKinds::iconPictureName(type));
}

} // namespace

UiEmapIcon::UiEmapIcon(QWidget* parent, QObject* receiver) : QPushButton(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCheckable(true);
    if (receiver != nullptr) {
        // Connected by name, so the receiver can be any QObject with these two slots; a mismatch
        // shows only at run time.
        connect(this, SIGNAL(iconDoubleClick(EmapItemData)), receiver, SLOT(onIconDoubleClick(EmapItemData)));
        connect(this, SIGNAL(iconRightClick(EmapItemData,QPoint)), receiver,
                SLOT(onIconRightClick(EmapItemData,QPoint)));
    }
}

void UiEmapIcon::setItemData(const EmapItemData* data) {
    if (data == nullptr) {
        return;
    }
    itemData = *data;
    setDisplayMode(kItemPicture);
}

void UiEmapIcon::setDisplayMode(int mode) {
    if (mode == kFlashDot) {
        setFixedSize(kEmapFlashDotSize, kEmapFlashDotSize);
        setStyleSheet(QStringLiteral("QPushButton{border-image: url(./images/emap/flash-grey.png);}"
                                     "QPushButton:hover{border-image: url(./images/emap/flash-grey.png);}"
                                     "QPushButton:checked{border-image: url(./images/emap/flash-red.png);}"));
    } else {
        setFixedSize(kEmapPictureSize, kEmapPictureSize);
        setStyleSheet(QStringLiteral("QPushButton{border-image: url(./images/emap/%1-up.png);}"
                                     "QPushButton:hover{border-image: url(./images/emap/%1-up.png);}"
                                     "QPushButton:checked{border-image: url(./images/emap/%1-red.png);}")
                          .arg(EmapItemKinds::iconPictureName(itemData.Type)));
    }
    displayMode = mode;
}

void UiEmapIcon::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressPos = event->position().toPoint();
    } else if (event->button() == Qt::RightButton && displayMode != kFlashDot) {
        emit iconRightClick(itemData, mapToGlobal(event->position().toPoint()));
    }
}

void UiEmapIcon::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        emit iconDoubleClick(itemData);
    }
}

void UiEmapIcon::mouseMoveEvent(QMouseEvent* event) {
    if (mayStartDrag(event)) {
        dragFrom(event->position().toPoint());
    }
}

bool UiEmapIcon::mayStartDrag(const QMouseEvent* event) const {
    // With Qt's default distance of 10, a move by 6 and 5 pixels counts as 11 and starts the drag.
    return (event->buttons() & Qt::LeftButton) && displayMode == kItemPicture &&
           (event->position().toPoint() - pressPos).manhattanLength() >= QApplication::startDragDistance();
}

void UiEmapIcon::dragFrom(const QPoint& position) {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    drag->setPixmap(QPixmap(emapIconUpPicture(itemData.Type)));
    // The payload carries the grab point inside the icon in X and Y, so the place on the map is
    // kept here for a drag that is not accepted.
    const QPoint oldPlace(itemData.X, itemData.Y);
    itemData.X = position.x();
    itemData.Y = position.y();
    mime->setData(QString::fromLatin1(EmapDragPayload::kMimeType), EmapDragPayload::write(itemData, position));
    qDebug() << "mimeData write:Name" << itemData.Name << "type:" << itemData.Type;
    drag->setMimeData(mime);
    drag->setHotSpot(position);
    hide();
    // Blocks until the drop while handling events. Only an accepted move deletes the icon, through
    // close() and WA_DeleteOnClose; any other result brings it back with its old place.
    if (drag->exec(Qt::MoveAction) == Qt::MoveAction) {
        close();
        return;
    }
    itemData.X = oldPlace.x();
    itemData.Y = oldPlace.y();
    show();
}
