#pragma once

#include <QString>

#include "QuorSetting.h"
#include "setup/camera/UiCameraBaseTabWidget.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// What the sensor and relay tabs share: one block of a camera's inputs or outputs (a CameraIoList of the
// camera's record), a chooser of its points ("Sensor 01", ...), the name and description editors of the shown
// point and the camera's name, protocol and model. Edits of a point go into the block when another point is
// chosen; Apply sends the whole block with both counts set to the capability's count. A description keeps at
// most 63 characters. GUI thread.
class UiCameraIoPointForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    static constexpr int kMaxPoints = 96;
    static constexpr int kDescriptionLength = 63;

    explicit UiCameraIoPointForm(QWidget* parent);

protected:
    struct PointEditors {
        QComboBox* chooser;
        QLineEdit* name;
        QPlainTextEdit* description;
        QLineEdit* camera;
        QLineEdit* protocol;
        QLineEdit* model;
    };

    // Given once by the form after its widgets exist; connects the edits to onContentModified.
    void bindEditors(const PointEditors& editors);
    // The block of cameraRecord that the form edits; null without a record.
    virtual CameraIoList* ioBlock() const = 0;
    // Reads the block; true when the recorder answered.
    virtual bool readBlock() = 0;
    // Sends the block; the request's result.
    virtual int sendBlock() = 0;
    // The capability's number of points; below 1 disables the form.
    virtual int capabilityCount() = 0;
    // The chooser's entry text without its number ("Sensor").
    virtual QString entryWord() const = 0;

    // Reads the camera and the block, fills the chooser and shows point 0.
    void refreshPoints();
    // The editors into point `currentPoint` of the block; nothing without a shown point.
    void storeShownPoint();
    // Point `index` into the editors without marking the form modified.
    void showPoint(int index);
    // Both counts of the block = pointCount, then sends it; keeps the mark when the recorder refused it.
    void sendPoints();
    // The chooser's text of point `index` (from 0): "Sensor 01", ...
    QString entryText(int index) const;
    // The chooser's texts again in the current language.
    void retranslateEntries();
    // Cuts the description at 63 characters before the text cursor.
    void limitDescription();

    int currentPoint = -1;
    int pointCount = -1;

private:
    PointEditors editors_{};
    bool limiting_ = false;
};
