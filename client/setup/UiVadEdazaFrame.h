#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "core/CmsInfo.h"
#include "core/IfMonitorSetting.h"
#include "setup/UiCmsWaitDialog.h"
#include "setup/UiFormObject.h"

namespace Ui {
class UiVadEdazaFrame;
}
class QComboBox;
class QEvent;
class QFileDialog;
class QShowEvent;
class UiDesktopControl;

// The setup page of the client's own settings: the interface language with the client's name and version,
// the export and import of the client configuration, the client's user accounts and the role of each further
// monitor. Language and monitor changes are announced to every client program on the local channel. Made
// without a parent by the page registry. GUI thread only.
class UiVadEdazaFrame : public UiFormObject {
    Q_OBJECT

public:
    // The tabs in their order.
    enum Tab { GeneralTab = 0, AccountTab = 1, MonitorTab = 2 };
    // The language list file, relative to the working folder.
    static constexpr char kLanguageListFile[] = "./language/language_list.xml";

    UiVadEdazaFrame();
    ~UiVadEdazaFrame() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void leavePage() override;

    // Follows the combo box's currentTextChanged (not a slot: no signal of this name to connect by).
    void on_generalLanguageCombo_currentIndexChanged(const QString& text);

public slots:
    void on_tabWidget_currentChanged(int index);
    void on_generalApplyButton_clicked();
    void on_generalCancelButton_clicked();
    void on_generalExportButton_clicked();
    void on_generalImportButton_clicked();
    void vKeyboard();
    void onScreenCountChanged(int count);
    void on_applyPushButton_clicked();
    void modifyMonitorIni();
    void readMonitorIni();
    void on_comboBox2_currentIndexChanged(int index);
    void on_comboBox3_currentIndexChanged(int index);
    void on_comboBox4_currentIndexChanged(int index);
    void on_cancelPushButton_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Runs a file dialog that the frame has set up; true when the operator chose. Tests answer it here.
    virtual bool runFileDialog(QFileDialog& dialog);

private:
    static constexpr int kRoleMonitors = 3;

    void loadLanguageList();
    void showSystemInformation();
    void fitSystemTable();
    void retranslateLanguages();
    void selectIdentityLanguage();
    void setGeneralModified(bool modified);
    void askBeforeLeavingGeneral();

    QComboBox* roleCombo(int slot) const;
    void fillRoleCombos();
    void chooseRole(int slot, int role);
    void markRole(int slot, int role, bool free);
    void setMonitorRolesModified(bool modified);
    static QString chosenFile(const QFileDialog& dialog);

    Ui::UiVadEdazaFrame* form_;
    bool modified_ = false;
    bool accountModified_ = false;
    CmsInfo identity_;
    QStringList languages_;
    bool generalModified_ = false;
    bool monitorRolesModified_ = false;
    // The role last chosen on monitors 2, 3 and 4.
    std::array<int, kRoleMonitors> previousRoles_{};
    IfMonitorSetting monitorSetting_;
    IfMonitorSetting::MonitorInfo* monitorTable_ = nullptr;
    int screenCount_;
    UiCmsWaitDialog waitDialog_;
    std::unique_ptr<UiDesktopControl> desktopControl_;
};
