#pragma once

#include "setup/camera/UiCameraBaseTabWidget.h"

// A camera tab form whose own page has not been built yet: it keeps the tab contract and shows nothing;
// refresh, apply and cancel only clear the modified mark.
class UiCameraStandInTabForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    explicit UiCameraStandInTabForm(QWidget* parent);

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;

protected:
    void changeEvent(QEvent* event) override;
};
