#pragma once

#include <QString>

#include "interface/setup/common/IfSystemStorageSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiHdCalculatorDialog;
}
class QLineEdit;

// The hard disk calculator of the storage page: the recording days that the recorder's present disks allow,
// and the recorder's conversion between a disk size in GB and recording days, one way at a time. The recorder
// does every calculation; the dialog sends the operator's number as text and shows the answer text. Requests
// go to the recorder selected in the setup tree. The page owns one dialog and calls resetCalculator each time
// it shows it. GUI thread only.
class UiHdCalculatorDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    explicit UiHdCalculatorDialog(QWidget* parent);
    ~UiHdCalculatorDialog() override;

    // Empties the fields and asks for the total recording days.
    void resetCalculator();

public slots:
    void on_calculatorPushButton_clicked();
    void on_lineEdit_2_textChanged(const QString& text);
    void on_lineEdit_3_textChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    // Centred on the main window at every showing.
    void showEvent(QShowEvent* event) override;

private:
    // Shows the three texts with both input fields enabled.
    void showFields();

    Ui::UiHdCalculatorDialog* form_;
    IfSystemStorageSetting storageSetting_;
    QString totalDays_;
    QString hdSize_;
    QString recordingDays_;
};
