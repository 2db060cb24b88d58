#pragma once

#include <QString>

#include "KyvCode.h"
#include "interface/setup/user/UpgradeType.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiUpgradeWarningDialog;
}

// The result of an upgrade, an IP-camera image upgrade, an import or an export: the result code's text and,
// for the jobs after which the recorder restarts, the restart notice. Only "OK" closes it; closing the
// result of a failed upgrade or of an import tells its owner through upgradeFail(). GUI thread.
class UiUpgradeWarningDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiUpgradeWarningDialog(QWidget* parent);
    ~UiUpgradeWarningDialog() override;

    void setUpgradeType(int type);
    // The title and the notice of the job type.
    void resetTexts();
    // The code's text from the error-text table; `text` is not shown.
    void setResult(const QString& text, KyvCode code);
    void clearNotice();
    // The next show runs resetTexts() once.
    void setResetOnShow(bool reset) { resetOnShow_ = reset; }

    QString resultText() const;
    QString noticeText() const;

signals:
    void upgradeFail();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isSuccessOfJob() const;

    Ui::UiUpgradeWarningDialog* form_;
    int upgradeType_ = kUpgradeIdle;
    KyvCode resultCode_ = KYVCODE_S_OKAY;
    bool resetOnShow_ = false;
    QString resultText_;
};
