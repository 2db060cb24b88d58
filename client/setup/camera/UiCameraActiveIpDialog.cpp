/*
 * Shows and edits the address, port and login settings of one IP camera, next to the address of
 * the recorder interface it is reached through. setCameraIndex() has to be called to choose the
 * camera; it reads the settings into a request that the dialog keeps, and fills the fields from
 * it. Edits only raise a flag. accept() then checks the addresses, writes the fields back into the
 * same request and sends it, and closes the dialog only if that succeeds or nothing was edited.
 */
#include "setup/camera/UiCameraActiveIpDialog.h"

#include <QEvent>
#include <QRegularExpression>
#include <QtDebug>

#include <memory>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/CautionUnlessApplied.h"
#include "ui_UiCameraActiveIpDialog.h"
#include "setup/MainWindowCentring.h"
#include "widgets/ShowMessageBox.h"
#include "setup/UiDialogTitleBar.h"

namespace {

constexpr int kActiveIpInvalidAddress = 2000177;
const QString kActiveIpPattern =
    QStringLiteral("((1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5]).){3}(1?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");

// The recorder interface of an interface name, or -1.
int activeIpInterfaceNumber(const QString& name) {
    if (name == QLatin1String("eth0")) {
        return 0;
    }
    return name == QLatin1String("eth1") ? 1 : -1;
}

} // namespace

UiCameraActiveIpDialog::UiCameraActiveIpDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Active IP")), form_(new Ui::UiCameraActiveIpDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(false);
    for (QLineEdit* field : {form_->ipLineEdit, form_->maskLineEdit, form_->gatewayLineEdit, form_->localIpLineEdit,
                             form_->localMaskLineEdit, form_->localGatewayLineEdit}) {
        field->setInputMask(QStringLiteral("000.000.000.000; "));
    }
    // The local fields are left out: they are for display and save() does not send them.
    for (QLineEdit* field : {form_->ipLineEdit, form_->maskLineEdit, form_->gatewayLineEdit, form_->portLineEdit,
                             form_->userIDLineEdit, form_->passwordLineEdit}) {
        connect(field, &QLineEdit::textChanged, this, &UiCameraActiveIpDialog::onModified);
    }
    // clicked is not emitted by setChecked(), so loading a camera does not count as an edit
    // through the radios.
    connect(form_->staticIPRadio, &QAbstractButton::clicked, this, &UiCameraActiveIpDialog::onModified);
    connect(form_->DHCPRadio, &QAbstractButton::clicked, this, &UiCameraActiveIpDialog::onModified);
    request = activeIp.getRequest();
}

UiCameraActiveIpDialog::~UiCameraActiveIpDialog() {
    delete form_;
}

// A negative index is only recorded; the fields keep their contents and nothing is read.
void UiCameraActiveIpDialog::setCameraIndex(int index) {
    cameraIndex = index;
    if (index >= 0) {
        clearFields();
        loadCamera();
        showLocalInterface();
    }
    // Has to come last, because filling the fields emits textChanged, which raises the flag
    // through onModified().
    modified = false;
}

void UiCameraActiveIpDialog::clearFields() {
    for (QRadioButton* radio : {form_->staticIPRadio, form_->DHCPRadio}) {
        // An auto-exclusive radio button that is checked cannot be unchecked by code, so the rule
        // is lifted for a moment to get both buttons off.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    for (QLineEdit* field : {form_->ipLineEdit, form_->maskLineEdit, form_->gatewayLineEdit, form_->portLineEdit,
                             form_->userIDLineEdit, form_->passwordLineEdit, form_->localIpLineEdit,
                             form_->localMaskLineEdit, form_->localGatewayLineEdit}) {
        field->setText(QString());
    }
}

void UiCameraActiveIpDialog::loadCamera() {
    activeIp.getActiveIp(request, cameraIndex);
    const IpCamActiveIpInfo& settings = *request->settings;
    // Any value other than 0 or 1 leaves both buttons off, as clearFields() set them, and save()
    // then keeps the stored value unless one is chosen.
    if (settings.addressing == 0) {
        form_->staticIPRadio->setChecked(true);
    } else if (settings.addressing == 1) {
        form_->DHCPRadio->setChecked(true);
    } else {
        qDebug("==========Error: no data in IPmode");
    }
    form_->ipLineEdit->setText(FixedTextField::read(request->camera->address));
    form_->portLineEdit->setText(QString::number(request->camera->port));
    form_->maskLineEdit->setText(FixedTextField::read(settings.mask));
    form_->gatewayLineEdit->setText(FixedTextField::read(settings.gateway));
    // The login is not filled in from the request; save() sends these two fields as they stand.
    form_->userIDLineEdit->setText(QString());
    form_->passwordLineEdit->setText(QString());
}

void UiCameraActiveIpDialog::showLocalInterface() {
    const int number = activeIpInterfaceNumber(FixedTextField::read(request->settings->interfaceName));
    if (number < 0) {
        qDebug("==========Error: chInterface not matched");
    }
    qDebug("interfaceNum=%d", number);
    if (number < 0) {
        return;
    }
    // Must live until the end of the method, as the addresses below are read through references
    // into its record.
    auto network = std::make_unique<IfSystemNetwork>();
    network->getNetwork();
    const NetworkInterfaceRecord& local = network->getRecord()->interfaces[number];
    const int mode = local.basics.addressMode;
    if (mode != 1 && mode != 2 && mode != 3) {
        return;
    }
    // Mode 1 shows the static block, modes 2 and 3 the current one. For any other mode the method
    // has already returned and the fields stay empty.
    const IpAddressBlock& shown = mode == 1 ? local.staticAddress : local.currentAddress;
    form_->localIpLineEdit->setText(FixedTextField::read(shown.ipAddress));
    form_->localMaskLineEdit->setText(FixedTextField::read(shown.subnetMask));
    form_->localGatewayLineEdit->setText(FixedTextField::read(shown.gateway));
}

void UiCameraActiveIpDialog::onModified() {
    modified = true;
}

void UiCameraActiveIpDialog::accept() {
    if (modified) {
        // The check runs first, so an invalid address sends no request. On either failure the
        // dialog stays open with its flag still set, and accepting again repeats the attempt.
        if (!addressesAreValid() || !cautionUnlessApplied(save(), this)) {
            return;
        }
        modified = false;
    }
    QDialog::accept();
}

// Addresses matter only with the static button on; otherwise they pass unchecked. The first bad
// field shows the message and ends the check.
bool UiCameraActiveIpDialog::addressesAreValid() {
    if (!form_->staticIPRadio->isChecked()) {
        return true;
    }
    // Anchored, so the whole text has to match. A field left empty reads as three dots because of
    // its input mask, and fails.
    const QRegularExpression address(QRegularExpression::anchoredPattern(kActiveIpPattern));
    for (const QLineEdit* field : {form_->ipLineEdit, form_->maskLineEdit, form_->gatewayLineEdit}) {
        if (!address.match(field->text()).hasMatch()) {
            showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kActiveIpInvalidAddress),
                           MessageBoxWarning, this);
            return false;
        }
    }
    return true;
}

// Writes into the request that loadCamera() filled, so whatever the dialog has no field for goes
// back as it was read. Returns the result for the caution check in accept().
int UiCameraActiveIpDialog::save() {
    IpCamActiveIpInfo& settings = *request->settings;
    if (form_->staticIPRadio->isChecked()) {
        settings.addressing = 0;
    } else if (form_->DHCPRadio->isChecked()) {
        settings.addressing = 1;
    }
    FixedTextField::write(request->camera->address, form_->ipLineEdit->text());
    // toInt() gives 0 for text that is empty or not a number.
    request->camera->port = form_->portLineEdit->text().toInt();
    FixedTextField::write(settings.userId, form_->userIDLineEdit->text());
    FixedTextField::write(settings.password, form_->passwordLineEdit->text());
    FixedTextField::write(settings.mask, form_->maskLineEdit->text());
    FixedTextField::write(settings.gateway, form_->gatewayLineEdit->text());
    return activeIp.setActiveIp(request, cameraIndex);
}

void UiCameraActiveIpDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}

void UiCameraActiveIpDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The title belongs to the base dialog's bar and not to the form, so retranslateUi() does
        // not reach it.
        titleBar->setTitle(tr("Active IP"));
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
