#pragma once

#include <QString>

#include "QuorSetting.h"
#include "interface/setup/common/IfSystemInformation.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/setup/user/IfSystemVersion.h"
#include "setup/UiFormObject.h"
#include "setup/system/UiSystemInformationTableModel.h"

namespace Ui {
class UiSystemInformationForm;
}

// The read-only status sheet of the recorder selected in the setup tree: server name, firmware and IP-camera
// module versions, received and transmitted bandwidth and the system temperature in both units. Never
// modified; nothing is read before the setup tree enters the page. A value whose read failed is left empty,
// never shown as a zero or a former value, and the sheet is then disabled. GUI thread only.
class UiSystemInformationForm : public UiFormObject {
    Q_OBJECT

public:
    UiSystemInformationForm();
    ~UiSystemInformationForm() override;

    // The information, the network record and the versions, in this order; then the rows.
    void refreshSetting() override;

    // The recorder's temperature text, then its value converted to the other unit (unit 0 Celsius, any other
    // Fahrenheit).
    static QString temperatureText(const SystemInformationRecord& record);

public slots:
    void onLineEdittextChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Which of the three reads of the last refresh came back.
    struct ReadRecords {
        bool information = false;
        bool network = false;
        bool version = false;
    };

    void showPlaceholderRows();
    void showRecords(const ReadRecords& read);
    void addRows(const QStringList& values);
    // Bounded by the width of the main window's setup area; nothing without one.
    void fitTable();
    void setClickFocusOnly();

    Ui::UiSystemInformationForm* form_;
    IfSystemInformation information_;
    SystemInformationRecord* informationRecord_ = nullptr;
    IfSystemNetwork network_;
    NetworkSettingRecord* networkRecord_ = nullptr;
    IfSystemVersion version_;
    const char* versionRecord_ = nullptr;
    UiSystemInformationTableModel model_;
};
