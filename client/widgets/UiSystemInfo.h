#pragma once

#include "widgets/UiBaseWidget.h"

#include <QString>

class AboutTexts;

namespace Ui {
class UiSystemInfo;
}

// The client's "Information" window: product, software version and legal notice, and on request a button
// that lists the version strings of "Version.ini". Window-modal, moved by its title bar only; closing it
// deletes it. The folder of "Version.ini" defaults to the program folder. GUI thread only.
class UiSystemInfo : public UiBaseWidget {
    Q_OBJECT
public:
    UiSystemInfo(QWidget* parent, bool showDetail, const QString& versionFolder = QString());
    ~UiSystemInfo() override;

private slots:
    void on_debugVersionButton_clicked();

private:
    void removeRecorderRows();

    Ui::UiSystemInfo* form_;
    AboutTexts* aboutTexts_;
    QString versionFolder_;
};
