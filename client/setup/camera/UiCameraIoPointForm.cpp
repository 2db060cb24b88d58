/*
 * Keeps the editors and one point of the camera's block in step. A refresh rereads the block and
 * refills the chooser; a change of point is meant to store the shown point before showing the
 * next, with `currentPoint` telling which one the editors hold. Sending passes the whole block on,
 * so the shown point has to be stored before it.
 */
#include "setup/camera/UiCameraIoPointForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <optional>

#include "core/FixedTextField.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/CautionUnlessApplied.h"

UiCameraIoPointForm::UiCameraIoPointForm(QWidget* parent) : UiCameraBaseTabWidget(parent) {}

void UiCameraIoPointForm::bindEditors(const PointEditors& editors) {
    editors_ = editors;
    // Sized when first shown, the combo would keep the width of its empty list and cut "Sensor 01" off.
    editors.chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (QLineEdit* edit : {editors.name, editors.camera, editors.model, editors.protocol}) {
        connect(edit, &QLineEdit::textChanged, this, &UiCameraIoPointForm::onContentModified);
    }
    // This signal comes when the document's modified flag flips, not at each key. setPlainText
    // resets the flag, so the first edit after a point is shown reports again.
    connect(editors.description, &QPlainTextEdit::modificationChanged, this,
            &UiCameraIoPointForm::onContentModified);
}

void UiCameraIoPointForm::refreshPoints() {
    // With no shown point, storeShownPoint does nothing, so refilling the chooser can't write the
    // previous camera's texts into the new block.
    currentPoint = -1;
    if (cameraSetting != nullptr) {
        cameraSetting->getCameraList();
        cameraSetting->getCameraPrimary(cameraRecord);
        readBlock();
    }
    // The block has room for 96 points: a capability of 128 still gives 96 entries.
    pointCount = std::min(capabilityCount(), kMaxPoints);
    setEnabled(pointCount >= 1);
    editors_.chooser->clear();
    for (int point = 1; point <= pointCount; ++point) {
        // Adding the first entry to an empty combo makes it current, so the index change for point
        // 0 comes from here.
        editors_.chooser->addItem(entryText(point - 1));
    }
    setModified(false);
}

QString UiCameraIoPointForm::entryText(int index) const {
    return QStringLiteral("%1 %2").arg(entryWord()).arg(index + 1, 2, 10, QLatin1Char('0'));
}

void UiCameraIoPointForm::retranslateEntries() {
    for (int point = 0; point < editors_.chooser->count(); ++point) {
        editors_.chooser->setItemText(point, entryText(point));
    }
}

void UiCameraIoPointForm::storeShownPoint() {
    CameraIoList* block = ioBlock();
    if (block == nullptr || currentPoint < 0 || currentPoint >= kMaxPoints) {
        return;
    }
    FixedTextField::write(block->points.names[currentPoint], editors_.name->text());
    FixedTextField::write(block->names.k31[currentPoint], editors_.description->toPlainText());
}

void UiCameraIoPointForm::showPoint(int index) {
    // Set before the check, so that index -1 from an emptied chooser also leaves no point to
    // store.
    currentPoint = index;
    const CameraIoList* block = ioBlock();
    if (block == nullptr || index < 0 || index >= kMaxPoints) {
        return;
    }
    const std::array<QObject*, 5> muted = {editors_.name, editors_.description, editors_.camera,
                                           editors_.protocol, editors_.model};
    // Filling the editors would otherwise mark the form modified. A QSignalBlocker has no default
    // constructor, hence the optionals; they unblock at the end of the method.
    std::array<std::optional<QSignalBlocker>, 5> blockers;
    for (size_t edit = 0; edit < muted.size(); ++edit) {
        blockers.at(edit).emplace(muted.at(edit));
    }
    editors_.name->setText(FixedTextField::read(block->points.names[index]));
    editors_.description->setPlainText(FixedTextField::read(block->names.k31[index]));
    const CameraConnectionBlock& connection = cameraRecord->connection;
    editors_.camera->setText(FixedTextField::read(connection.channelName));
    editors_.model->setText(FixedTextField::read(connection.modelName));
    editors_.protocol->setText(FixedTextField::read(connection.protocolName));
}

void UiCameraIoPointForm::sendPoints() {
    CameraIoList* block = ioBlock();
    if (block == nullptr) {
        return;
    }
    // Before the first refresh pointCount is -1, which goes out as 0.
    block->points.count = std::max(pointCount, 0);
    block->names.count = std::max(pointCount, 0);
    if (cautionUnlessApplied(sendBlock(), this)) {
        setModified(false);
    }
}

void UiCameraIoPointForm::limitDescription() {
    if (limiting_) {
        return;
    }
    // Deleting a character changes the text and can call this method again; the flag makes that
    // inner call return.
    QScopedValueRollback<bool> limiting(limiting_, true);
    QPlainTextEdit* edit = editors_.description;
    while (edit->toPlainText().length() > kDescriptionLength) {
        QTextCursor cursor = edit->textCursor();
        // Nothing stands before the cursor to delete, so the loop could not end by itself.
        // Otherwise 66 characters take three passes, and the text behind the cursor is kept.
        if (cursor.position() == 0) {
            return;
        }
        cursor.deletePreviousChar();
        edit->setTextCursor(cursor);
    }
}
