/*
 * Connects page class names to functions that build the pages, so that the setup tree can make a
 * page from text alone. Registration stores plain function pointers and builds no page; a page
 * comes into being when createSetupPage looks up its key and calls the creator. The last step
 * installs the message box function for the request classes. A new page class needs a creator here
 * and a registration under the exact text used for lookup.
 */
#include "setup/RegisterSetupPages.h"

#include <new>

#include "interface/setup/common/SetupMessagePresenter.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiFormObject.h"
#include "setup/UiNVRManagementForm.h"
#include "setup/UiVadEdazaFrame.h"
#include "setup/alarm/UiAlarmSettingForm.h"
#include "setup/alarm/UiAlarmStatusForm.h"
#include "setup/camera/UiCameraSettingForm.h"
#include "setup/camera/UiCameraStatusForm.h"
#include "setup/system/UiSystemConfigurationForm.h"
#include "setup/system/UiNetworkSettingForm.h"
#include "setup/system/UiSystemHardwareDeviceForm.h"
#include "setup/system/UiSystemInformationForm.h"
#include "setup/system/UiSystemSettingForm.h"
#include "setup/system/UiSystemStroageSettingForm.h"
#include "setup/user/UiSavetideForm.h"
#include "setup/user/UiScheduleAlarmForm.h"
#include "setup/user/UiScheduleForm.h"
#include "setup/user/UiScheduleRecordingForm.h"
#include "setup/user/UiUserSettingForm.h"
#include "setup/user/UiUserStatusForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

// The registry stores plain function pointers and a constructor has no address, hence one small
// function per class. With std::nothrow a failed allocation gives null instead of an exception,
// which is the result SetupPageCreator promises; an exception thrown inside the page's constructor
// would still pass through. The page has no parent, so whoever asked for it owns it.
UiFormObject* createNVRManagementForm() {
    return new (std::nothrow) UiNVRManagementForm();
}

UiFormObject* createVadEdazaFrame() {
    return new (std::nothrow) UiVadEdazaFrame();
}

UiFormObject* createAlarmStatusForm() {
    return new (std::nothrow) UiAlarmStatusForm();
}

// SetupPageCreator takes no arguments, so the constructor's argument is fixed here: a page made
// through the registry starts with 0, whichever tree node it is made for.
UiFormObject* createAlarmSettingForm() {
    return new (std::nothrow) UiAlarmSettingForm(0);
}

// As with the alarm setting page, the argument 0 is fixed because a creator cannot be handed one.
UiFormObject* createCameraSettingForm() {
    return new (std::nothrow) UiCameraSettingForm(0);
}

UiFormObject* createCameraStatusForm() {
    return new (std::nothrow) UiCameraStatusForm();
}

UiFormObject* createSystemStroageSettingForm() {
    return new (std::nothrow) UiSystemStroageSettingForm();
}

UiFormObject* createSystemConfigurationForm() {
    return new (std::nothrow) UiSystemConfigurationForm();
}

UiFormObject* createSystemHardwareDeviceForm() {
    return new (std::nothrow) UiSystemHardwareDeviceForm();
}

UiFormObject* createNetworkSettingForm() {
    return new (std::nothrow) UiNetworkSettingForm();
}

UiFormObject* createSystemSettingForm() {
    return new (std::nothrow) UiSystemSettingForm();
}

UiFormObject* createSystemInformationForm() {
    return new (std::nothrow) UiSystemInformationForm();
}

UiFormObject* createUserStatusForm() {
    return new (std::nothrow) UiUserStatusForm();
}

UiFormObject* createUserSettingForm() {
    return new (std::nothrow) UiUserSettingForm();
}

UiFormObject* createScheduleForm() {
    return new (std::nothrow) UiScheduleForm();
}

UiFormObject* createScheduleRecordingForm() {
    return new (std::nothrow) UiScheduleRecordingForm();
}

UiFormObject* createScheduleAlarmForm() {
    return new (std::nothrow) UiScheduleAlarmForm();
}

UiFormObject* createSavetideForm() {
    return new (std::nothrow) UiSavetideForm();
}

} // namespace

// Must run before the setup tree makes its pages, since createSetupPage returns null for a key
// that is not yet entered. The order of the registrations does not matter, because the registry
// sorts by key. A repeated call writes the same pointers over themselves.
void registerSetupPages() {
    // The key is compared byte for byte, so it has to match the lookup text including the "Ui"
    // prefix and the case; a misspelt key is not reported here but shows up later as a null page.
    SetupPageRegistry::instance().registerPage("UiNVRManagementForm", &createNVRManagementForm);
    SetupPageRegistry::instance().registerPage("UiVadEdazaFrame", &createVadEdazaFrame);
    SetupPageRegistry::instance().registerPage("UiAlarmStatusForm", &createAlarmStatusForm);
    SetupPageRegistry::instance().registerPage("UiAlarmSettingForm", &createAlarmSettingForm);
    SetupPageRegistry::instance().registerPage("UiCameraStatusForm", &createCameraStatusForm);
    SetupPageRegistry::instance().registerPage("UiCameraSettingForm", &createCameraSettingForm);
    // "Stroage" is the key's own spelling.
    SetupPageRegistry::instance().registerPage("UiSystemStroageSettingForm", &createSystemStroageSettingForm);
    SetupPageRegistry::instance().registerPage("UiSystemConfigurationForm", &createSystemConfigurationForm);
    SetupPageRegistry::instance().registerPage("UiSystemHardwareDeviceForm", &createSystemHardwareDeviceForm);
    SetupPageRegistry::instance().registerPage("UiNetworkSettingForm", &createNetworkSettingForm);
    SetupPageRegistry::instance().registerPage("UiSystemSettingForm", &createSystemSettingForm);
    SetupPageRegistry::instance().registerPage("UiSystemInformationForm", &createSystemInformationForm);
    SetupPageRegistry::instance().registerPage("UiUserStatusForm", &createUserStatusForm);
    SetupPageRegistry::instance().registerPage("UiUserSettingForm", &createUserSettingForm);
    SetupPageRegistry::instance().registerPage("UiScheduleForm", &createScheduleForm);
    SetupPageRegistry::instance().registerPage("UiScheduleRecordingForm", &createScheduleRecordingForm);
    SetupPageRegistry::instance().registerPage("UiScheduleAlarmForm", &createScheduleAlarmForm);
    SetupPageRegistry::instance().registerPage("UiSavetideForm", &createSavetideForm);
    // Hands over the function itself, so the request classes can show a message without including
    // the widget that draws it.
    setSetupMessagePresenter(&showMessageBox);
}
