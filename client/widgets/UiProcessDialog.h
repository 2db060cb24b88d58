#pragma once

#include "widgets/UiBaseWidget.h"

namespace Ui {
class UiProcessDialog;
}

// The window-modal "Please Wait..." panel with a Stop button shown while a search runs. Stop only reports
// the request; the owner shows, hides and stops. GUI thread only.
class UiProcessDialog : public UiBaseWidget {
    Q_OBJECT
public:
    explicit UiProcessDialog(QWidget* parent);
    ~UiProcessDialog() override;

signals:
    void btnStopClicked();

protected:
    // Centred on the window of the panel it belongs to at every showing.
    void showEvent(QShowEvent* event) override;

public slots:
    void onSetScreenIndex(int screen);

private slots:
    void onBtnStop_clicked();

private:
    Ui::UiProcessDialog* form_;
};
