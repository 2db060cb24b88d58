#pragma once

#include "setup/camera/UiCameraStandInTabForm.h"

// The tab form of the advanced camera's smart stream (tab 6); a stand-in until its page is built. The page
// previews the stream it names with currentStreamModified.
class UiCameraSmartStreamForm : public UiCameraStandInTabForm {
    Q_OBJECT

public:
    explicit UiCameraSmartStreamForm(QWidget* parent);

signals:
    // The stream (from 0) whose smart-stream regions the form edits.
    void currentStreamModified(int streamIndex);
};
