/*
 * Edits one network interface's record: resetUIFromSDK fills the controls from it, and Apply or
 * Refresh writes the controls back and sends them. The setters lend the form its record, network
 * object and capability path, so they have to run before the fill. The radio buttons decide which
 * address block is shown and saved. User changes set the modified state, which enables Apply and
 * Cancel; since fills in code set it too, it is cleared after them. Event filters on the address
 * edits handle pasting and a delayed check once the focus has left a field.
 */
#include "setup/system/UINetworkIpSettingForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QIntValidator>
#include <QMainWindow>

#include <algorithm>
#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/DdnsBuiltInProviders.h"
#include "core/FixedTextField.h"
#include "core/Ipv4AddressText.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/SetupAreaOwner.h"
#include "ui_UINetworkIpSettingForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

// These three numbers are what the record's addressMode holds; with any other stored value
// showMode leaves the radio buttons as they are.
constexpr int kStaticMode = 1;
constexpr int kDhcpMode = 2;
constexpr int kPppoeMode = 3;
constexpr int kInvalidAddressText = 2000177;
constexpr int kNetworkFormWarningBox = 3;
// An empty address edit reads as its three dots.
constexpr int kEmptyAddressLength = 3;
constexpr int kGrowthMargin = 250;
constexpr int kLeastEditHeight = 20;
const char kNetworkFormKeyboardIcon[] = "./images/SoftKeyboard/soft-keyboard.png";

} // namespace

UINetworkIpSettingForm::UINetworkIpSettingForm(QWidget* parent)
    : QWidget(parent), ui(new Ui::UINetworkIpSettingForm) {
    ui->setupUi(this);
    connectEdits();
    ui->serverPortLineEdit_2->setValidator(new QIntValidator(0, 65535, this));
    ui->swKeyboardPushButton->setIcon(QIcon(QString::fromLatin1(kNetworkFormKeyboardIcon)));
    // The main window's class lives above this library; its slot is reached by name.
    if (QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow(); mainWindow != nullptr) {
        connect(ui->swKeyboardPushButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    fillBuiltInProviders();
    // Filling the provider combo moves its index, and the index handler sets the modified state,
    // so it is cleared only now.
    setModified(false);
    ui->refreshPushButton->setEnabled(false);
}

UINetworkIpSettingForm::~UINetworkIpSettingForm() {
    delete ui;
}

void UINetworkIpSettingForm::connectEdits() {
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit}) {
        edit->installEventFilter(this);
        // Qt calls the filter installed last first, so addressPaste sees an event before this form
        // does. It consumes only paste keys and context menus, so focus losses still arrive here.
        addressPaste.watch(edit);
    }
    // serverPortLineEdit_2 is left out: its text is not saved to the record, so a change in it
    // gives nothing to apply.
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit,
                            ui->macAddressLineEdit, ui->userIdLineEdit, ui->passwordLineEdit, ui->idLineEdit,
                            ui->domainNameLineEdit, ui->passwordLineEdit_2}) {
        connect(edit, &QLineEdit::textChanged, this, &UINetworkIpSettingForm::onLineEdittextChanged);
    }
    // clicked is emitted for the operator's clicks but not for setChecked, so showing a record
    // does not count as a change through these buttons.
    connect(ui->defaultGatewayCheckBox, &QCheckBox::clicked, this, &UINetworkIpSettingForm::onCheckBoxclicked);
    for (QRadioButton* button : {ui->staticIpRadioButton, ui->dhcpRadioButton, ui->pppoeRadioButton}) {
        connect(button, &QRadioButton::clicked, this, &UINetworkIpSettingForm::onCheckBoxclicked);
    }
}

// These names serve until resetUIFromSDK refills the combo from the capability file.
void UINetworkIpSettingForm::fillBuiltInProviders() {
    ui->ddnsServerNoComboBox->clear();
    ui->ddnsServerNoComboBox->addItems({DdnsBuiltInProviders::first(), DdnsBuiltInProviders::second()});
}

void UINetworkIpSettingForm::setNetworkSetting(IfSystemNetwork* target) {
    network = target;
}

// The pointer is kept and saveUIToRecord writes through it, so the record must live as long as the
// form uses it. With null, resetUIFromSDK and saveUIToRecord return at once.
void UINetworkIpSettingForm::setInterfaceRecord(NetworkInterfaceRecord* record) {
    interfaceRecord = record;
}

void UINetworkIpSettingForm::setPppoeRecord(PppoeBlock* block) {
    pppoe = block;
}

void UINetworkIpSettingForm::setServerNameLineEdit(QLineEdit* edit) {
    serverNameLineEdit = edit;
}

void UINetworkIpSettingForm::setInterfaceIndex(int index) {
    interfaceIndex = index;
}

void UINetworkIpSettingForm::setCapabilityFilePath(const QString& path) {
    capabilityFilePath = path;
}

QCheckBox* UINetworkIpSettingForm::getDefaultGatewayCheckBox() const {
    return ui->defaultGatewayCheckBox;
}

// A block given to setPppoeRecord takes precedence over the one inside the interface record.
// Without it interfaceRecord is dereferenced, so callers test that pointer first.
PppoeBlock* UINetworkIpSettingForm::pppoeBlock() const {
    return pppoe != nullptr ? pppoe : &interfaceRecord->pppoe;
}

void UINetworkIpSettingForm::setModified(bool value) {
    modified = value;
    ui->applyPushButton->setEnabled(value);
    ui->cancelPushButton->setEnabled(value);
}

void UINetworkIpSettingForm::resetUIFromSDK() {
    if (interfaceRecord == nullptr) {
        return;
    }
    setModified(false);
    ui->refreshPushButton->setEnabled(false);
    // The combo must hold this recorder's servers before selectStoredProvider checks the stored
    // index against its count.
    capability.readDdnsServerList(capabilityFilePath, ui->ddnsServerNoComboBox);
    showMode();
    ui->macAddressLineEdit->setText(FixedTextField::read(interfaceRecord->basics.macAddress));
    ui->userIdLineEdit->setText(FixedTextField::read(pppoeBlock()->userId));
    ui->passwordLineEdit->setText(FixedTextField::read(pppoeBlock()->password));
    // This puts the provider's default texts into the DDNS edits, so the stored user, password and
    // domain have to be written after it or they would be lost.
    selectStoredProvider();
    ui->idLineEdit->setText(FixedTextField::read(interfaceRecord->ddns.userId));
    ui->passwordLineEdit_2->setText(FixedTextField::read(interfaceRecord->ddns.password));
    ui->domainNameLineEdit->setText(FixedTextField::read(interfaceRecord->ddns.domainName));
    if (serverNameLineEdit != nullptr && network != nullptr) {
        serverNameLineEdit->setText(FixedTextField::read(network->getRecord()->serverName));
    }
    // Each changed text above ran onLineEdittextChanged, which can set the modified state again;
    // this second clearing leaves a freshly filled form unmodified.
    setModified(false);
}

// The radio slot of the stored mode shows its block; the box and the DDNS group follow the stored flag.
void UINetworkIpSettingForm::showMode() {
    QRadioButton* button = nullptr;
    switch (interfaceRecord->basics.addressMode) {
    case kStaticMode: button = ui->staticIpRadioButton; break;
    case kDhcpMode: button = ui->dhcpRadioButton; break;
    case kPppoeMode: button = ui->pppoeRadioButton; break;
    default: return;
    }
    // setChecked emits toggled only on a change. When the right button is already checked, the
    // handlers are called by hand, or the edits would go on showing the addresses of the previous
    // record.
    if (button->isChecked()) {
        on_staticIpRadioButton_toggled(button == ui->staticIpRadioButton);
        on_dhcpRadioButton_toggled(button == ui->dhcpRadioButton);
        on_pppoeRadioButton_toggled(button == ui->pppoeRadioButton);
    } else {
        button->setChecked(true);
    }
    ui->DdnsGroupBox->setEnabled(interfaceRecord->basics.defaultGateway != 0);
}

void UINetworkIpSettingForm::selectStoredProvider() {
    const int stored = interfaceRecord->ddns.providerIndex;
    // With 3 entries a stored 2 is kept, while 3 or -1 falls back to entry 0.
    const int index = stored >= 0 && stored < ui->ddnsServerNoComboBox->count() ? stored : 0;
    ui->ddnsServerNoComboBox->setCurrentIndex(index);
    // Called directly because setCurrentIndex emits nothing when the index is already current.
    applyDdnsServerCapability(index);
}

void UINetworkIpSettingForm::showAddresses(const IpAddressBlock& block) {
    ui->ipLineEdit->setText(FixedTextField::read(block.ipAddress));
    ui->maskLineEdit->setText(FixedTextField::read(block.subnetMask));
    ui->gatewayLineEdit->setText(FixedTextField::read(block.gateway));
    ui->dnsLineEdit->setText(FixedTextField::read(block.dns));
}

void UINetworkIpSettingForm::showDefaultGateway() {
    ui->defaultGatewayCheckBox->setChecked(interfaceRecord->basics.defaultGateway != 0);
}

void UINetworkIpSettingForm::on_staticIpRadioButton_toggled(bool checked) {
    if (!checked) {
        return;
    }
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit}) {
        edit->setEnabled(true);
    }
    ui->ppoeGroupBox->setEnabled(false);
    if (interfaceRecord != nullptr) {
        // The block is loaded from the record again, so addresses typed but not saved are dropped
        // when the mode changes.
        showAddresses(interfaceRecord->staticAddress);
        showDefaultGateway();
    }
    ui->defaultGatewayCheckBox->setEnabled(true);
}

void UINetworkIpSettingForm::on_dhcpRadioButton_toggled(bool checked) {
    ui->defaultGatewayCheckBox->setEnabled(true);
    if (!checked) {
        // Refresh belongs to DHCP alone: leaving that mode disables the button, entering it
        // enables it.
        ui->refreshPushButton->setEnabled(false);
        return;
    }
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit}) {
        edit->setEnabled(false);
    }
    ui->ppoeGroupBox->setEnabled(false);
    if (interfaceRecord != nullptr) {
        // DHCP and PPPoE show currentAddress, so the record's static address stays intact and
        // returns when static mode is chosen again.
        showAddresses(interfaceRecord->currentAddress);
        showDefaultGateway();
    }
    ui->refreshPushButton->setEnabled(true);
}

void UINetworkIpSettingForm::on_pppoeRadioButton_toggled(bool checked) {
    if (!checked) {
        return;
    }
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit}) {
        edit->setEnabled(false);
    }
    ui->ppoeGroupBox->setEnabled(true);
    if (interfaceRecord != nullptr) {
        showAddresses(interfaceRecord->currentAddress);
        showDefaultGateway();
    }
    ui->defaultGatewayCheckBox->setEnabled(true);
}

// Copies the controls into the record without sending anything; the callers check the addresses
// before and send afterwards. It also clears the modified state, so a caller whose sending fails
// has to set it again.
void UINetworkIpSettingForm::saveUIToRecord() {
    if (interfaceRecord == nullptr) {
        return;
    }
    setModified(false);
    if (serverNameLineEdit != nullptr && network != nullptr) {
        FixedTextField::write(network->getRecord()->serverName, serverNameLineEdit->text());
    }
    interfaceRecord->basics.defaultGateway = ui->defaultGatewayCheckBox->isChecked() ? 1 : 0;
    if (ui->staticIpRadioButton->isChecked()) {
        interfaceRecord->basics.addressMode = kStaticMode;
        writeAddresses(interfaceRecord->staticAddress);
    } else if (ui->dhcpRadioButton->isChecked()) {
        interfaceRecord->basics.addressMode = kDhcpMode;
        // Goes to the same block that the mode's toggled handler showed, so staticAddress is not
        // overwritten with a leased address.
        writeAddresses(interfaceRecord->currentAddress);
    } else if (ui->pppoeRadioButton->isChecked()) {
        interfaceRecord->basics.addressMode = kPppoeMode;
        writeAddresses(interfaceRecord->currentAddress);
    }
    FixedTextField::write(pppoeBlock()->userId, ui->userIdLineEdit->text());
    FixedTextField::write(pppoeBlock()->password, ui->passwordLineEdit->text());
    writeDdns();
}

// An empty edit reads as the mask's dots, which would reach the recorder as an address "...".
void UINetworkIpSettingForm::writeAddresses(IpAddressBlock& block) {
    // sizeof on the reference gives the size of the whole block, so all of it is cleared before
    // the four texts go in.
    std::memset(&block, 0, sizeof(block));
    FixedTextField::write(block.subnetMask, Ipv4AddressText::heldText(ui->maskLineEdit->text()));
    FixedTextField::write(block.dns, Ipv4AddressText::heldText(ui->dnsLineEdit->text()));
    FixedTextField::write(block.ipAddress, Ipv4AddressText::heldText(ui->ipLineEdit->text()));
    FixedTextField::write(block.gateway, Ipv4AddressText::heldText(ui->gatewayLineEdit->text()));
}

// The form shows no control for the enable word and the server port: both go back as read, so that an
// address change does not switch the recorder's DDNS off.
void UINetworkIpSettingForm::writeDdns() {
    DdnsBlock& ddns = interfaceRecord->ddns;
    FixedTextField::write(ddns.userId, ui->idLineEdit->text());
    FixedTextField::write(ddns.password, ui->passwordLineEdit_2->text());
    ddns.providerIndex = ui->ddnsServerNoComboBox->currentIndex();
    FixedTextField::write(ddns.domainName, ui->domainNameLineEdit->text());
}

// Only complete addresses pass: an incomplete static address sent to the recorder can cut it off the network.
bool UINetworkIpSettingForm::isIpInputValid() {
    // In DHCP and PPPoE mode the address edits are disabled, so there is no operator input to
    // check.
    if (!ui->staticIpRadioButton->isChecked()) {
        return true;
    }
    QList<QLineEdit*> checked = {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit};
    // DNS is optional: an empty edit reads as "...", 3 characters, and is skipped, while "8..."
    // has 4 and must be complete like the others.
    if (ui->dnsLineEdit->text().length() > kEmptyAddressLength) {
        checked.append(ui->dnsLineEdit);
    }
    for (const QLineEdit* edit : checked) {
        if (!Ipv4AddressText::isComplete(edit->text())) {
            warnInvalidAddress(edit);
            return false;
        }
    }
    return true;
}

void UINetworkIpSettingForm::warnInvalidAddress(const QLineEdit* edit) {
    // Remembers the text per edit, replacing the one before. checkLeftEdit stays quiet for that
    // same text and warns again once it differs.
    warnedTexts.insert(edit, edit->text());
    showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kInvalidAddressText),
                   kNetworkFormWarningBox, nullptr);
}

void UINetworkIpSettingForm::onapplyPushButtonclicked() {
    if (network == nullptr || !isIpInputValid()) {
        return;
    }
    saveUIToRecord();
    // On failure the modified state comes back, so Apply and Cancel are enabled and the operator
    // can try again. Only a success goes on to read the network settings again and announce the
    // update.
    if (!cautionUnlessApplied(network->setNetworkInterface(interfaceIndex, currentSetupDevice()), this)) {
        setModified(true);
        return;
    }
    setModified(false);
    network->getNetwork(currentSetupDevice());
    emit updateInformationSignal();
}

void UINetworkIpSettingForm::on_applyPushButton_clicked() {
    onapplyPushButtonclicked();
}

void UINetworkIpSettingForm::on_refreshPushButton_clicked() {
    if (network == nullptr || !isIpInputValid()) {
        return;
    }
    saveUIToRecord();
    setModified(false);
    // Unlike Apply, this sends through setNetwork rather than for the one interface, and then
    // refills the form from the record.
    network->setNetwork(currentSetupDevice());
    resetUIFromSDK();
    emit updateInformationSignal();
}

void UINetworkIpSettingForm::oncancelPushButtonclicked() {
    resetUIFromSDK();
    setModified(false);
}

void UINetworkIpSettingForm::on_cancelPushButton_clicked() {
    oncancelPushButtonclicked();
}

// Handles only the operator's click; when a record is shown, showMode sets the group from the
// stored flag.
void UINetworkIpSettingForm::on_defaultGatewayCheckBox_clicked(bool checked) {
    ui->DdnsGroupBox->setEnabled(checked);
}

// Loads the capability of one server and gives its enabled states and default texts to the four
// DDNS edits, replacing what they hold. A caller that wants the stored texts has to set them
// afterwards, as resetUIFromSDK does; after the operator picks another provider the defaults stay.
void UINetworkIpSettingForm::applyDdnsServerCapability(int index) {
    const DdnsServerCapability* server = capability.readDdnsServer(capabilityFilePath, index);
    IfSystemCapability::applyToLineEdit(&server->DomainName, ui->domainNameLineEdit);
    IfSystemCapability::applyToLineEdit(&server->Password, ui->passwordLineEdit_2);
    IfSystemCapability::applyToLineEdit(&server->UserID, ui->idLineEdit);
    IfSystemCapability::applyNumberToLineEdit(&server->ServerPort, ui->serverPortLineEdit_2);
}

void UINetworkIpSettingForm::on_ddnsServerNoComboBox_currentIndexChanged(int index) {
    applyDdnsServerCapability(index);
    setModified(true);
}

// An unset provider name matches no entry.
void UINetworkIpSettingForm::on_ddnsServerNoComboBox_currentTextChanged(const QString& text) {
    const QString first = DdnsBuiltInProviders::first();
    const QString second = DdnsBuiltInProviders::second();
    // The emptiness test is needed because QString::contains is true for an empty argument, so an
    // unset name would match any entry. Matching by contains also accepts an entry with more text
    // around the name.
    if (!first.isEmpty() && text.contains(first)) {
        ui->serverPortLineEdit_2->setText(QString::number(DdnsBuiltInProviders::kFirstPort));
    } else if (!second.isEmpty() && text.contains(second)) {
        ui->serverPortLineEdit_2->setText(QString::number(DdnsBuiltInProviders::kSecondPort));
    }
}

void UINetworkIpSettingForm::onCheckBoxclicked() {
    setModified(true);
}

void UINetworkIpSettingForm::onLineEdittextChanged(const QString& /*text*/) {
    const SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    // sender() is the edit whose textChanged signal is being handled; without one nothing grows.
    if (auto* edit = qobject_cast<QLineEdit*>(sender()); edit != nullptr) {
        growEdit(edit);
    }
    setModified(true);
}

// Fields grow with their text up to the setup area's width, never shrink.
void UINetworkIpSettingForm::growEdit(QLineEdit* edit) {
    // Both pointers were tested by onLineEdittextChanged just before; another caller would have to
    // test them too.
    const QFrame* frame = SetupAreaOwner::ofMainWindow()->getSetupBaseFrame();
    const QRect bounds = QFontMetrics(edit->font()).boundingRect(edit->text());
    // In a frame 900 wide a text of 700 is held to 900 - 250 = 650. An edit already 650 or wider
    // keeps its size, height included.
    const int width = std::min(bounds.width(), frame->width() - kGrowthMargin);
    const int height = std::max(bounds.height(), kLeastEditHeight);
    if (width > edit->width()) {
        edit->resize(width, height);
        edit->setMinimumSize(width, height);
    }
}

// A selection (select-all among them) ends where the cursor stands: moving it would drop the selection.
void UINetworkIpSettingForm::stepOverMaskBlank(QLineEdit* edit, int newPosition) {
    if (edit->hasSelectedText()) {
        return;
    }
    if (newPosition >= 1 && edit->displayText().mid(newPosition - 1, 1) == QLatin1String(" ")) {
        // Moving the cursor emits cursorPositionChanged again, so the handlers walk left one blank
        // at a time. With "1  ." shown, a cursor at 3 goes to 2 and then to 1, where the character
        // before it is the digit.
        edit->setCursorPosition(newPosition - 1);
    }
}

void UINetworkIpSettingForm::on_ipLineEdit_cursorPositionChanged(int /*oldPosition*/, int newPosition) {
    stepOverMaskBlank(ui->ipLineEdit, newPosition);
}

void UINetworkIpSettingForm::on_gatewayLineEdit_cursorPositionChanged(int /*oldPosition*/, int newPosition) {
    stepOverMaskBlank(ui->gatewayLineEdit, newPosition);
}

void UINetworkIpSettingForm::on_maskLineEdit_cursorPositionChanged(int /*oldPosition*/, int newPosition) {
    stepOverMaskBlank(ui->maskLineEdit, newPosition);
}

void UINetworkIpSettingForm::on_dnsLineEdit_cursorPositionChanged(int /*oldPosition*/, int newPosition) {
    stepOverMaskBlank(ui->dnsLineEdit, newPosition);
}

// The box comes once the focus has moved and the click that moved it has ended: a box opened in the middle
// of either takes the keys and the button release meant for the field or button the operator went to.
void UINetworkIpSettingForm::scheduleLeftEditCheck(QLineEdit* edit) {
    leftEdit = edit;
    // With a button down, the focus is moving because of a click. The release may go to any
    // object, so the filter is put on the whole application, and the flag keeps it from being
    // installed twice. If another edit is left meanwhile, leftEdit holds the later one.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (!awaitingRelease) {
            awaitingRelease = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
        return;
    }
    // With no button down, as after the Tab key, the queued call is enough: it runs when the focus
    // change has been handled.
    QMetaObject::invokeMethod(this, &UINetworkIpSettingForm::checkLeftEdit, Qt::QueuedConnection);
}

// Qt line edits announce no focus loss; the check while typing lets an incomplete address pass. A field no
// longer shown was left with its tab or page, whose own check speaks for it; a text warned about already
// (by this check or by Apply's) is not warned about again.
void UINetworkIpSettingForm::checkLeftEdit() {
    const QLineEdit* edit = leftEdit;
    // Taken and cleared before anything else, so a second queued call for the same focus loss
    // finds null and ends.
    leftEdit = nullptr;
    if (edit == nullptr || !edit->isVisible() || !edit->isEnabled()) {
        return;
    }
    const QString text = edit->text();
    // An empty field passes, as does one that further typing could still complete; Apply is
    // stricter and asks for complete addresses.
    if (text.length() > kEmptyAddressLength && !Ipv4AddressText::canBecomeAddress(text) &&
        warnedTexts.value(edit) != text) {
        warnInvalidAddress(edit);
    }
}

// Tells the four address edits from the other objects whose events reach eventFilter while it is
// installed on the application; null means none of them.
QLineEdit* UINetworkIpSettingForm::addressEdit(QObject* object) const {
    for (QLineEdit* edit : {ui->ipLineEdit, ui->maskLineEdit, ui->gatewayLineEdit, ui->dnsLineEdit}) {
        if (object == edit) {
            return edit;
        }
    }
    return nullptr;
}

bool UINetworkIpSettingForm::eventFilter(QObject* watched, QEvent* event) {
    // Waits until no button is held, so with two pressed the first release does not end the wait.
    // The filter then comes off the application, and returning false lets the release go on to its
    // target.
    if (awaitingRelease && event->type() == QEvent::MouseButtonRelease &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        awaitingRelease = false;
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the click itself (an Apply among them) is handled first.
        QMetaObject::invokeMethod(this, &UINetworkIpSettingForm::checkLeftEdit, Qt::QueuedConnection);
        return false;
    }
    // A window that loses activation (the warning box itself among them) or a context menu that opens is no
    // leaving of the field.
    if (event->type() == QEvent::FocusOut) {
        // While the application filter is installed, one focus loss can arrive twice, through the
        // application and through the edit. That does no harm, because scheduling again only
        // stores the same edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QLineEdit* edit = addressEdit(watched);
        if (edit != nullptr && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            scheduleLeftEditCheck(edit);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The provider list stays as the last reset filled it: an apply after a language change sends an index into
// the list the operator chose from.
void UINetworkIpSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
