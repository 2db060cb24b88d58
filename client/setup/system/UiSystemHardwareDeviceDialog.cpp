/*
 * Fills the input widgets from one POS device record and turns them back into that record for an
 * add or set request. The page hands over the capability, camera count, device index and request
 * object first; reloadDevice() then reads the list and loadDevice() shows the selected entry.
 * Saving runs the other way, from accept() through on_buttonBox_accepted() and collectRecord().
 * current_ points straight into the request object's list buffer, which the page reads too, so the
 * dialog owns no record. Changes to the inputs raise modified_, and moveTo() will not leave a
 * device while it is set.
 */
#include "setup/system/UiSystemHardwareDeviceDialog.h"

#include <QBrush>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>
#include <cstring>

#include "core/CurrentSetupDevice.h"
#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemHardwareDevice.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/MainWindowCentring.h"
#include "setup/system/IfSystemCapability.h"
#include "setup/system/UiSystemHardwareDeviceForm.h"
#include "ui_UiSystemHardwareDeviceDialog.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kPosDialogNewDevice = -1;
constexpr int kPosDialogNewDeviceChannels = 16;
constexpr int kPosDialogFilters = 8;
constexpr int kPosDialogWarningBox = 3;

// Alpha in the top byte, then red, green and blue; one per colour button.
constexpr std::array<uint32_t, UiSystemHardwareDeviceDialog::kColourButtons> kPosDialogColours = {
    0xFFFFFFFFu, 0x64FFFFFFu, 0xFF000000u, 0x64000000u, 0xFFFF0000u,
    0xFF0000FFu, 0xFF00FF00u, 0xFFEEE311u, 0xFFFF0080u, 0xFF800000u};

// A decimal number, 0 when the text is none.
int32_t posDialogNumber(const QString& text) {
    // The whole text has to be a number that fits an int: "9600" gives 9600, while "9600 bps", an
    // empty text and "3000000000" give 0.
    bool read = false;
    const int value = text.toInt(&read, 10);
    return read ? value : 0;
}

void posDialogShowColour(QLabel* label, const char* colour) {
    label->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(QLatin1String(colour)));
}

} // namespace

UiSystemHardwareDeviceDialog::UiSystemHardwareDeviceDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, QStringLiteral("vAZI Setting")), form_(new Ui::UiSystemHardwareDeviceDialog),
      colourTable_(kPosDialogColours) {
    form_->setupUi(contentWidget);
    setUpColourButtons();
    form_->posNameLineEdit->setMaxLength(32);
    connectInputs();
    buildChannelBoxes();
    // Walks colourButtons_ and channelBoxes_, so both lists have to be filled before this call.
    clearInputs();
    connect(form_->prevPushButton, &QPushButton::clicked, this,
            &UiSystemHardwareDeviceDialog::on_prevPushButton_clicked);
    connect(form_->nextPushButton, &QPushButton::clicked, this,
            &UiSystemHardwareDeviceDialog::on_nextPushButton_clicked);
    form_->prevPushButton->hide();
    form_->nextPushButton->hide();
    // clearInputs() has just changed inputs that are already connected, and their signals may have
    // raised the flag.
    modified_ = false;
    form_->localPortComboBox->installEventFilter(this);
}

UiSystemHardwareDeviceDialog::~UiSystemHardwareDeviceDialog() {
    // Frees only the structure of widget pointers; the widgets belong to their Qt parents and go
    // with them.
    delete form_;
}

void UiSystemHardwareDeviceDialog::setUpColourButtons() {
    // The place in this list is the index into colourTable_, so button 4 stands for 0xFFFF0000.
    // Buttons and colours have to be reordered together.
    colourButtons_ = {form_->colorPushButton0, form_->colorPushButton1, form_->colorPushButton2,
                      form_->colorPushButton3, form_->colorPushButton4, form_->colorPushButton5,
                      form_->colorPushButton6, form_->colorPushButton7, form_->colorPushButton8,
                      form_->colorPushButton9};
    for (QPushButton* button : colourButtons_) {
        connect(button, &QPushButton::clicked, this, &UiSystemHardwareDeviceDialog::on_colorPushButton_clicked);
    }
}

// The text, list and number inputs report changes made by code as well as by the operator. The
// radio buttons are connected through clicked, which setChecked() does not emit, so setPortMode()
// can set them without calling itself again.
void UiSystemHardwareDeviceDialog::connectInputs() {
    const QList<QLineEdit*> edits = {form_->posNameLineEdit,  form_->filter1LineEdit, form_->filter2LineEdit,
                                     form_->filter3LineEdit,  form_->filter4LineEdit, form_->filter5LineEdit,
                                     form_->filter6LineEdit,  form_->filter7LineEdit, form_->filter8LineEdit,
                                     form_->remoteIpLineEdit, form_->remotePortLineEdit};
    for (QLineEdit* edit : edits) {
        connect(edit, &QLineEdit::textChanged, this, &UiSystemHardwareDeviceDialog::onLineEdittextChanged);
    }
    for (QComboBox* box : {form_->baudRateComboBox, form_->localPortComboBox, form_->protocloComboBox,
                           form_->remotePortComboBox}) {
        connect(box, &QComboBox::currentIndexChanged, this,
                &UiSystemHardwareDeviceDialog::oncomboBoxcurrentIndexChanged);
    }
    connect(form_->skipFirstSpinBox, &QSpinBox::valueChanged, this,
            &UiSystemHardwareDeviceDialog::on_spinBox_valueChanged);
    connect(form_->posLocalRadioButton, &QRadioButton::clicked, this,
            &UiSystemHardwareDeviceDialog::on_posLocalRadioButton_clicked);
    connect(form_->posRemoteRadioButton, &QRadioButton::clicked, this,
            &UiSystemHardwareDeviceDialog::on_posRemoteRadioButton_clicked);
}

void UiSystemHardwareDeviceDialog::buildChannelBoxes() {
    // The place in this list is the channel number in the record, counted from 0: checkBox1 is
    // channel 0, checkBox1_2 is 16, checkBox1_3 is 32 and checkBox4_3 is 35. Another order would
    // show and save the wrong channels.
    channelBoxes_ = {form_->checkBox1,    form_->checkBox2,    form_->checkBox3,    form_->checkBox4,
                     form_->checkBox5,    form_->checkBox6,    form_->checkBox7,    form_->checkBox8,
                     form_->checkBox9,    form_->checkBox10,   form_->checkBox11,   form_->checkBox12,
                     form_->checkBox13,   form_->checkBox14,   form_->checkBox15,   form_->checkBox16,
                     form_->checkBox1_2,  form_->checkBox2_2,  form_->checkBox3_2,  form_->checkBox4_2,
                     form_->checkBox5_2,  form_->checkBox6_2,  form_->checkBox7_2,  form_->checkBox8_2,
                     form_->checkBox9_2,  form_->checkBox10_2, form_->checkBox11_2, form_->checkBox12_2,
                     form_->checkBox13_2, form_->checkBox14_2, form_->checkBox15_2, form_->checkBox16_2,
                     form_->checkBox1_3,  form_->checkBox2_3,  form_->checkBox3_3,  form_->checkBox4_3};
    for (QCheckBox* box : channelBoxes_) {
        connect(box, &QCheckBox::clicked, this, &UiSystemHardwareDeviceDialog::onCheckBoxclicked);
    }
}

void UiSystemHardwareDeviceDialog::setHardwareDevice(IfSystemHardwareDevice* hardwareDevice) {
    hardwareDevice_ = hardwareDevice;
    if (hardwareDevice_ != nullptr) {
        // Points into the request object's own buffer, so that object has to outlive every use of
        // the dialog.
        deviceList_ = hardwareDevice_->getPosDeviceListRecord();
    }
}

void UiSystemHardwareDeviceDialog::setDeviceIndex(int index) {
    deviceIndex_ = index;
}

void UiSystemHardwareDeviceDialog::setCameraCount(int count) {
    // The count bounds loops over channelBoxes_ and later becomes the record's channelCount; 64
    // cameras are cut to 36.
    cameraCount_ = std::min(count, kChannelBoxes);
}

void UiSystemHardwareDeviceDialog::setCapability(const HardwareDeviceCapability* capability) {
    // Only the pointer is kept. loadDevice() reads through it at each call, also when reject()
    // restores the inputs, so the record has to stay valid as long as the dialog is used.
    capability_ = capability;
}

void UiSystemHardwareDeviceDialog::setOwnerPage(UiSystemHardwareDeviceForm* page) {
    ownerPage_ = page;
}

int UiSystemHardwareDeviceDialog::deviceCount() const {
    if (deviceList_ == nullptr) {
        return 0;
    }
    // The count comes from the list that was read, so it is held to the size of the buffer before
    // it serves as a loop limit or an index.
    return std::clamp<int>(deviceList_->posDevices.count, 0, IfSystemHardwareDevice::kCapacity);
}

PosDeviceRecord* UiSystemHardwareDeviceDialog::devices() const {
    return deviceList_ != nullptr ? static_cast<PosDeviceRecord*>(deviceList_->posDevices.entries) : nullptr;
}

// Needs the request object, and the device index, capability and camera count should be set
// beforehand, because loadDevice() uses them at once.
void UiSystemHardwareDeviceDialog::reloadDevice() {
    if (hardwareDevice_ == nullptr) {
        return;
    }
    hardwareDevice_->clearPosDeviceList();
    hardwareDevice_->getPosDeviceList(currentSetupDevice());
    loadDevice();
}

// The order of steps matters. The lists are filled first, since the stored port, rate and protocol
// are looked up in them. clearInputs() enables all channel boxes, so it has to run before the
// channels of other devices are locked.
void UiSystemHardwareDeviceDialog::loadDevice() {
    if (capability_ != nullptr) {
        IfSystemCapability::applyToComboBox(form_->baudRateComboBox, &capability_->POSBaudRate);
        IfSystemCapability::applyToComboBox(form_->localPortComboBox, &capability_->POSLocal);
        IfSystemCapability::applyToComboBox(form_->protocloComboBox, &capability_->POSProtocol);
        IfSystemCapability::applyToComboBox(form_->remotePortComboBox, &capability_->POSRemote);
    }
    if (!selectCurrentRecord()) {
        return;
    }
    clearInputs();
    markPortsOfOtherDevices();
    lockChannelsOfOtherDevices();
    setPortMode(current_->remote == 1 ? 1 : 0);
    showProtocol();
    // A new device keeps the name that clearInputs() proposed; the empty slot's own name would
    // overwrite it.
    if (deviceIndex_ != kPosDialogNewDevice) {
        form_->posNameLineEdit->setText(FixedTextField::read(current_->name));
    }
    const QList<QLineEdit*> filters = {form_->filter1LineEdit, form_->filter2LineEdit, form_->filter3LineEdit,
                                       form_->filter4LineEdit, form_->filter5LineEdit, form_->filter6LineEdit,
                                       form_->filter7LineEdit, form_->filter8LineEdit};
    for (int filter = 0; filter < kPosDialogFilters; ++filter) {
        filters[filter]->setText(FixedTextField::read(current_->filters[filter]));
    }
    showChannels();
    showColour();
    form_->skipFirstSpinBox->setValue(current_->skipLines);
    // Comes after markPortsOfOtherDevices(), which disables the taken entries, and after
    // setPortMode(), which would put the slot's stored port back.
    if (deviceIndex_ == kPosDialogNewDevice) {
        selectFirstFreeLocalPort();
    }
    // Has to be the last step, because filling the inputs above raises the flag through their
    // signals.
    modified_ = false;
}

// A new device takes the free slot after the last one; 256 listed devices leave none.
bool UiSystemHardwareDeviceDialog::selectCurrentRecord() {
    current_ = nullptr;
    if (devices() == nullptr) {
        return false;
    }
    const int count = deviceCount();
    if (deviceIndex_ == kPosDialogNewDevice) {
        if (count >= IfSystemHardwareDevice::kCapacity) {
            return false;
        }
        // With 3 listed devices this is entry 3, one past the last listed one. The capacity check
        // above keeps it inside the buffer.
        current_ = &devices()[count];
        current_->id = -1;
        current_->channelCount = kPosDialogNewDeviceChannels;
        return true;
    }
    if (deviceIndex_ < 0 || deviceIndex_ >= count) {
        return false;
    }
    current_ = &devices()[deviceIndex_];
    return true;
}

void UiSystemHardwareDeviceDialog::clearInputs() {
    modified_ = false;
    form_->warningLabel->setText(QString());
    // Proposes the next number as a name: with 3 listed devices the text is POS4. Without a list
    // there is nothing to count, and the name stays empty.
    form_->posNameLineEdit->setText(deviceList_ != nullptr ? QStringLiteral("POS%1").arg(deviceCount() + 1)
                                                           : QString());
    for (QLineEdit* filter : {form_->filter1LineEdit, form_->filter2LineEdit, form_->filter3LineEdit,
                              form_->filter4LineEdit, form_->filter5LineEdit, form_->filter6LineEdit,
                              form_->filter7LineEdit, form_->filter8LineEdit}) {
        filter->clear();
    }
    form_->baudRateComboBox->setCurrentIndex(0);
    // No button has index -1, so all colour buttons become enabled.
    selectColour(-1);
    for (QCheckBox* box : channelBoxes_) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    form_->skipFirstSpinBox->setValue(0);
}

// A serial port serves one device; a remote device reserves none.
void UiSystemHardwareDeviceDialog::markPortsOfOtherDevices() {
    // The entries can be disabled one by one only through the item model. With a model of another
    // type nothing is marked.
    auto* ports = qobject_cast<QStandardItemModel*>(form_->localPortComboBox->model());
    if (ports == nullptr) {
        return;
    }
    for (int index = 0; index < deviceCount(); ++index) {
        const PosDeviceRecord& other = devices()[index];
        // For a new device deviceIndex_ is -1 and matches no entry, so the local ports of all
        // listed devices count as taken.
        if (index == deviceIndex_ || other.remote != 0) {
            continue;
        }
        // A local port is stored as its row in this list, so port 2 disables the third entry. A
        // port of -1, or one past the end of the list, marks nothing.
        if (QStandardItem* port = ports->item(other.port); other.port >= 0 && port != nullptr) {
            port->setEnabled(false);
            port->setBackground(QBrush(Qt::lightGray, Qt::SolidPattern));
        }
    }
}

// A camera channel shows the text of one device only.
void UiSystemHardwareDeviceDialog::lockChannelsOfOtherDevices() {
    for (int index = 0; index < deviceCount(); ++index) {
        if (index == deviceIndex_) {
            continue;
        }
        for (int channel = 0; channel < kChannelBoxes; ++channel) {
            // Only disables the box and leaves it unchecked; showChannels() sets the check marks
            // afterwards from the edited record alone.
            if (devices()[index].channels[channel] != 0) {
                channelBoxes_[channel]->setEnabled(false);
            }
        }
    }
}

// Runs on loading and on a click on either radio button. It enables the inputs of the chosen side,
// resets the lists of the other and fills in the values from current_, so values typed on that
// side but not yet saved are replaced.
void UiSystemHardwareDeviceDialog::setPortMode(int mode) {
    if (current_ == nullptr) {
        return;
    }
    const bool local = mode == 0;
    form_->posLocalRadioButton->setChecked(local);
    form_->posRemoteRadioButton->setChecked(!local);
    form_->localPortComboBox->setEnabled(local);
    form_->baudRateComboBox->setEnabled(local);
    form_->remotePortComboBox->setEnabled(!local);
    form_->remoteIpLineEdit->setEnabled(!local);
    form_->remotePortLineEdit->setEnabled(!local);
    if (local) {
        form_->remotePortComboBox->setCurrentIndex(0);
        // In local mode the port is a row of the list. With 4 entries, ports 0 to 3 are selected,
        // and -1 or 7 leaves nothing selected.
        const bool listed = current_->port >= 0 && current_->port < form_->localPortComboBox->count();
        form_->localPortComboBox->setCurrentIndex(listed ? current_->port : -1);
        const int baud = form_->baudRateComboBox->findText(QString::number(current_->baudRate), Qt::MatchExactly);
        // findText() gives -1 for a rate that is not in the list, such as the 0 of an empty
        // record; the first entry is then shown.
        form_->baudRateComboBox->setCurrentIndex(std::max(baud, 0));
        return;
    }
    form_->localPortComboBox->setCurrentIndex(0);
    form_->baudRateComboBox->setCurrentIndex(0);
    // The stored choice counts from 1, so 2 selects row 1. The 0 that a local device carries falls
    // outside the range and selects the first row.
    const bool listed =
        current_->remotePortChoice >= 1 && current_->remotePortChoice <= form_->remotePortComboBox->count();
    form_->remotePortComboBox->setCurrentIndex(listed ? current_->remotePortChoice - 1 : 0);
    form_->remoteIpLineEdit->setText(FixedTextField::read(current_->remoteAddress));
    // The same field that holds a list row in local mode is the port number itself here.
    form_->remotePortLineEdit->setText(QString::number(current_->port));
}

void UiSystemHardwareDeviceDialog::showProtocol() {
    const QString protocol = FixedTextField::read(current_->protocol);
    const int index = form_->protocloComboBox->findText(protocol, Qt::MatchExactly);
    // An empty protocol shows the first entry, while a stored name that the list lacks selects
    // nothing, so it is not passed off as another protocol.
    form_->protocloComboBox->setCurrentIndex(index >= 0 ? index : (protocol.isEmpty() ? 0 : -1));
}

void UiSystemHardwareDeviceDialog::showChannels() {
    for (int channel = 0; channel < kChannelBoxes; ++channel) {
        QCheckBox* box = channelBoxes_[channel];
        const bool shown = channel < cameraCount_;
        // A box beyond the camera count is unchecked as well as hidden, because collectRecord()
        // reads all 36 boxes. With 16 cameras, channels 16 to 35 are saved as 0.
        box->setChecked(shown && current_->channels[channel] != 0);
        box->setVisible(shown);
    }
}

void UiSystemHardwareDeviceDialog::showColour() {
    // The record keeps the colour as a signed number, so 0xFFFF0000 is stored as -65536 and has to
    // be cast back before it can equal a table entry. A value that is not in the table selects no
    // button.
    const auto match = std::find(colourTable_.begin(), colourTable_.end(), static_cast<uint32_t>(current_->k42));
    selectColour(match != colourTable_.end() ? static_cast<int>(match - colourTable_.begin()) : -1);
}

// The selected colour's button is the disabled one.
void UiSystemHardwareDeviceDialog::selectColour(int index) {
    selectedColour_ = index;
    for (int button = 0; button < colourButtons_.size(); ++button) {
        colourButtons_[button]->setEnabled(button != index);
    }
}

void UiSystemHardwareDeviceDialog::selectFirstFreeLocalPort() {
    const auto* ports = qobject_cast<QStandardItemModel*>(form_->localPortComboBox->model());
    // Stays -1 when each port is taken or the list is empty, which leaves the box without a
    // selection. With ports 0 and 1 taken the result is 2.
    int free = -1;
    for (int index = 0; ports != nullptr && index < ports->rowCount() && free < 0; ++index) {
        if (ports->item(index)->isEnabled()) {
            free = index;
        }
    }
    form_->localPortComboBox->setCurrentIndex(free);
}

void UiSystemHardwareDeviceDialog::on_colorPushButton_clicked() {
    const auto* button = qobject_cast<QPushButton*>(sender());
    if (button == nullptr) {
        return;
    }
    // The button's "index" property picks the colour, so it has to equal the button's place in
    // colourButtons_; collectRecord() later uses it as an index into colourTable_.
    selectColour(button->property("index").toInt());
    modified_ = true;
}

void UiSystemHardwareDeviceDialog::onCheckBoxclicked(bool) {
    const auto shown = channelBoxes_.mid(0, cameraCount_);
    // The clicked box has already changed state here and is part of the count: a fifth check mark
    // gives 5, which is over the limit of 4.
    const auto checked = std::count_if(shown.begin(), shown.end(), [](QCheckBox* box) { return box->isChecked(); });
    if (checked > kMostChannels) {
        form_->warningLabel->setText(tr("Select too much!!"));
        posDialogShowColour(form_->warningLabel, "rgb(255,0,0)");
        if (auto* box = qobject_cast<QCheckBox*>(sender()); box != nullptr) {
            // Takes back the click that went over the limit. setChecked() does not emit clicked,
            // so this slot is not entered again and the warning stays until the next click on a
            // box.
            box->setChecked(false);
        }
    } else {
        form_->warningLabel->setText(QString());
        posDialogShowColour(form_->warningLabel, "rgb(0,0,0)");
    }
    modified_ = true;
}

void UiSystemHardwareDeviceDialog::on_posLocalRadioButton_clicked(bool checked) {
    if (checked) {
        setPortMode(0);
    }
}

void UiSystemHardwareDeviceDialog::on_posRemoteRadioButton_clicked(bool checked) {
    if (checked) {
        setPortMode(1);
    }
}

void UiSystemHardwareDeviceDialog::onLineEdittextChanged(const QString&) {
    modified_ = true;
}

void UiSystemHardwareDeviceDialog::oncomboBoxcurrentIndexChanged(int) {
    modified_ = true;
}

void UiSystemHardwareDeviceDialog::on_spinBox_valueChanged(int) {
    modified_ = true;
}

void UiSystemHardwareDeviceDialog::on_prevPushButton_clicked() {
    moveTo(deviceIndex_ - 1);
}

void UiSystemHardwareDeviceDialog::on_nextPushButton_clicked() {
    moveTo(deviceIndex_ + 1);
}

void UiSystemHardwareDeviceDialog::moveTo(int index) {
    if (modified_) {
        showMessageBox(QString(), QObject::tr("You should save your chagne first!"), kPosDialogWarningBox, nullptr);
        return;
    }
    // Stepping back from device 0 gives -1, which loadDevice() would take for a new device, so it
    // has to be stopped here.
    if (index < 0 || index >= deviceCount()) {
        return;
    }
    // Has to be set before loadDevice(), which picks the record by this index.
    deviceIndex_ = index;
    current_ = &devices()[index];
    if (ownerPage_ != nullptr) {
        ownerPage_->selectRow(index);
    }
    loadDevice();
}

void UiSystemHardwareDeviceDialog::collectRecord(PosDeviceRecord& record) {
    // The id comes from the list and has no input widget, so it is carried over the clearing
    // below. The clearing also removes the remains of longer texts and any field not written here.
    const int32_t id = record.id;
    std::memset(&record, 0, sizeof(record));
    record.id = id;
    // Replaces the 16 that selectCurrentRecord() gave a new device.
    record.channelCount = cameraCount_;
    FixedTextField::write(record.name, form_->posNameLineEdit->text());
    const QList<QLineEdit*> filters = {form_->filter1LineEdit, form_->filter2LineEdit, form_->filter3LineEdit,
                                       form_->filter4LineEdit, form_->filter5LineEdit, form_->filter6LineEdit,
                                       form_->filter7LineEdit, form_->filter8LineEdit};
    for (int filter = 0; filter < kPosDialogFilters; ++filter) {
        FixedTextField::write(record.filters[filter], filters[filter]->text());
    }
    record.filterCount = kPosDialogFilters;
    // 0 stands for no selected colour. No table entry is 0, so showColour() turns it back into -1.
    record.k42 = selectedColour_ >= 0 ? static_cast<int32_t>(colourTable_[selectedColour_]) : 0;
    record.skipLines = form_->skipFirstSpinBox->value();
    for (int channel = 0; channel < kChannelBoxes; ++channel) {
        record.channels[channel] = channelBoxes_[channel]->isChecked() ? 1 : 0;
    }
    FixedTextField::write(record.protocol, form_->protocloComboBox->currentText());
    qDebug("potocol index ==%d", form_->protocloComboBox->currentIndex());
    if (form_->posLocalRadioButton->isChecked()) {
        record.remote = 0;
        record.remotePortChoice = 0;
        // With no port selected this stores -1, which setPortMode() and markPortsOfOtherDevices()
        // both take as no port.
        record.port = form_->localPortComboBox->currentIndex();
    } else {
        record.remote = 1;
        // Counted from 1, the reverse of the lookup in setPortMode(): row 1 is stored as 2, and 0
        // remains for local devices.
        record.remotePortChoice = form_->remotePortComboBox->currentIndex() + 1;
        record.port = posDialogNumber(form_->remotePortLineEdit->text());
    }
    // Read in both modes. In remote mode setPortMode() has put the list back to its first entry,
    // so that rate is what gets stored.
    record.baudRate = posDialogNumber(form_->baudRateComboBox->currentText());
    FixedTextField::write(record.remoteAddress, form_->remoteIpLineEdit->text());
}

bool UiSystemHardwareDeviceDialog::on_buttonBox_accepted() {
    // With no record selected there is nothing to save, and true lets accept() close the dialog.
    if (deviceList_ == nullptr || hardwareDevice_ == nullptr || current_ == nullptr) {
        return true;
    }
    // Writes into the list buffer itself before the request goes out, so the buffer holds the
    // operator's values whatever the answer is.
    collectRecord(*current_);
    int result = 0;
    if (deviceIndex_ == kPosDialogNewDevice) {
        current_->id = -1;
        result = hardwareDevice_->addPosDevice(current_, currentSetupDevice());
    } else {
        result = hardwareDevice_->setPosDevice(current_, currentSetupDevice());
    }
    if (!cautionUnlessApplied(result, this)) {
        // Keeps moveTo() from leaving the device while the refused values are still in the inputs.
        modified_ = true;
        return false;
    }
    if (ownerPage_ != nullptr) {
        // Reads the list again into the same buffer that current_ points into.
        ownerPage_->refreshList();
    }
    modified_ = false;
    return true;
}

void UiSystemHardwareDeviceDialog::accept() {
    if (on_buttonBox_accepted()) {
        UiSetupBaseDialog::accept();
    }
}

void UiSystemHardwareDeviceDialog::reject() {
    loadDevice();
    // loadDevice() returns before it resets the flag when no record can be selected, so it is
    // reset here as well.
    modified_ = false;
    UiSetupBaseDialog::reject();
}

// Taken ports cannot be chosen from the open list; wheel and keys would step onto them.
bool UiSystemHardwareDeviceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->localPortComboBox) {
        if (event->type() == QEvent::Wheel) {
            // The ignored event can go on to the parent widget, while returning true keeps the box
            // from changing its entry.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // The open list is a widget of its own without this filter, so keys still work there.
            return true;
        }
    }
    return UiSetupBaseDialog::eventFilter(watched, event);
}

void UiSystemHardwareDeviceDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}

void UiSystemHardwareDeviceDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
