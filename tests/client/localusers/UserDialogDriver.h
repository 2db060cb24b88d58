#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <utility>

#include "setup/system/UiRemoteUserSettingForm.h"

namespace localusertest {

// While it lives, acts once on the local user dialog as soon as that is the active modal widget: the
// operator's part while the code under test runs the dialog. The act must close the dialog.
class UserDialogDriver {
public:
    explicit UserDialogDriver(std::function<void(UiRemoteUserSettingForm&)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { actOnDialog(); });
        poll_.start(10);
    }

    bool ran() const { return ran_; }

private:
    void actOnDialog() {
        auto* dialog = qobject_cast<UiRemoteUserSettingForm*>(QApplication::activeModalWidget());
        if (ran_ || dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        ran_ = true;
        poll_.stop();
        act_(*dialog);
    }

    std::function<void(UiRemoteUserSettingForm&)> act_;
    QTimer poll_;
    bool ran_ = false;
};

} // namespace localusertest
