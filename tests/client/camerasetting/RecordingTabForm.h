#pragma once

#include <QString>
#include <QStringList>

#include "setup/camera/UiCameraBaseTabWidget.h"

namespace camerasettingtest {

// A tab form that notes, in one list shared by every form of its page, each call the page makes on it:
// "<index> refresh", "<index> deactivate", "<index> apply", "<index> cancel". Refresh, apply and cancel clear
// the modified mark.
class RecordingTabForm : public UiCameraBaseTabWidget {
    Q_OBJECT

public:
    RecordingTabForm(int index, QWidget* page, QStringList* journal);

    void refresh() override;
    void deactivate() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void note(const char* what);

    int index;
    QStringList* journal;
};

} // namespace camerasettingtest
