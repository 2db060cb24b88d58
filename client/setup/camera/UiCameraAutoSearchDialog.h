#pragma once

#include <QTimer>

#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiCameraAutoSearchDialog;
}

// "Auto Search": the progress of a recorder's search for IP cameras, with Cancel only. The bar shows the time
// gone, one step every 300 ms, and the dialog gives up after 30 seconds. Every way out through reject
// (Cancel, Escape, the time-out, a disconnect of the recorder being set up) announces searchCanceled; the
// page's completion closes it silently. The camera status page reuses one dialog; GUI thread only.
class UiCameraAutoSearchDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiCameraAutoSearchDialog(QWidget* parent);
    ~UiCameraAutoSearchDialog() override;
    UiCameraAutoSearchDialog(const UiCameraAutoSearchDialog&) = delete;
    UiCameraAutoSearchDialog& operator=(const UiCameraAutoSearchDialog&) = delete;

    // Starts, or starts over, from an empty bar.
    void startSearch();
    // The bar still advances.
    bool isSearching() const { return tickTimer.isActive(); }
    // Fills the bar and announces the cancel before the dialog closes.
    void reject() override;

signals:
    void searchCanceled();

public slots:
    void timeFunction();
    void onSearchCompleted();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stopAndFill();

    Ui::UiCameraAutoSearchDialog* form_ = nullptr;
    QTimer tickTimer;
    int tickCount = 0;
};
