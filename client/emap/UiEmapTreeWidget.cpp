/*
 * Starts drags of tree entries from its own mouse handling and marks resource entries as free or
 * placed. A left press arms a drag, and a move that is long enough packs the current item's record
 * into a MIME payload. setResourceItemAvailable is the counterpart: it switches the drag flag that
 * mayStartDrag tests, so a placed entry stays put until it is released. Both rely on the record
 * being in the user role of column 0.
 */
#include "emap/UiEmapTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include "interface/emap/EmapDragPayload.h"
#include "interface/emap/EmapItemKinds.h"

namespace {

constexpr int kEmapTreeFrameSize = 20;
constexpr int kEmapFreeFrameX = 0;
// The placed picture is the third 20-pixel frame, x 40 to 59, so a strip must be at least 60
// pixels wide.
constexpr int kEmapPlacedFrameX = 40;

} // namespace

UiEmapTreeWidget::UiEmapTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setStyleSheet(QStringLiteral("QTreeView{color: black;background: white;}"));
    connect(this, &QTreeWidget::doubleClicked, this, &UiEmapTreeWidget::emapItemDoubleClicked);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
}

void UiEmapTreeWidget::emapItemDoubleClicked(const QModelIndex& index) {
    edit(index);
}

void UiEmapTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragEnabled()) {
        pressPos = event->position().toPoint();
        dragArmed = true;
    }
    QTreeWidget::mousePressEvent(event);
}

void UiEmapTreeWidget::mouseMoveEvent(QMouseEvent* event) {
    if (mayStartDrag(event)) {
        startDrag();
        // The base class is skipped so that it does not begin a drag or selection of its own.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

bool UiEmapTreeWidget::mayStartDrag(const QMouseEvent* event) const {
    if (!(event->buttons() & Qt::LeftButton) || !dragArmed ||
        (event->position().toPoint() - pressPos).manhattanLength() < QApplication::startDragDistance()) {
        return false;
    }
    const QTreeWidgetItem* item = currentItem();
    return item != nullptr && !item->isDisabled() && (item->parent() != nullptr || topLevelDraggable) &&
           item->flags().testFlag(Qt::ItemIsDragEnabled);
}

void UiEmapTreeWidget::startDrag() {
    const QTreeWidgetItem* item = currentItem();
    const EmapItemData data = EmapItemData::fromVariant(item->data(0, Qt::UserRole));
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(EmapDragPayload::kMimeType), EmapDragPayload::write(data, QPoint(0, 0)));
    drag->setMimeData(mime);
    drag->setPixmap(item->icon(0).pixmap(kEmapTreeFrameSize));
    // exec returns after the drop, and Qt disposes of the drag object and its MIME data.
    if (drag->exec(Qt::CopyAction) == Qt::CopyAction) {
        dragArmed = false;
    }
}

void UiEmapTreeWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (currentItem() != nullptr) {
        // Emitted before the base call, which may follow the hint and move on to another item.
        emit itemEdited();
    }
    QTreeWidget::closeEditor(editor, hint);
}

// Each part is a zero-based row, one level deeper each time: "1.0.2" is the third child of the
// first child of the second top-level item. An empty number or a row out of range gives null.
QTreeWidgetItem* UiEmapTreeWidget::itemFromMapNumber(const QString& number) const {
    const QStringList parts = number.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QTreeWidgetItem* item = nullptr;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const int position = parts[i].toInt();
        const int count = i == 0 ? topLevelItemCount() : item->childCount();
        if (position < 0 || position >= count) {
            return nullptr;
        }
        item = i == 0 ? topLevelItem(position) : item->child(position);
    }
    return item;
}

void setResourceItemAvailable(QTreeWidgetItem* item, bool available, const QString& location) {
    if (item == nullptr) {
        return;
    }
    const EmapItemData data = EmapItemData::fromVariant(item->data(0, Qt::UserRole));
    const QPixmap strip(EmapItemKinds::treePicturePath(data.Type));
    const int frameX = available ? kEmapFreeFrameX : kEmapPlacedFrameX;
    item->setIcon(0, QIcon(strip.copy(frameX, 0, kEmapTreeFrameSize, kEmapTreeFrameSize)));
    // The text must not be empty for a placed entry that is marked again later, since remark reads
    // an empty one as free.
    item->setData(1, Qt::UserRole, available ? QString() : location);
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsDragEnabled, available);
    item->setFlags(flags);
}
