/*
 * Routes warnings through one process-wide function pointer; setting it to null sends them back to
 * the log, which gets the text without the title.
 */
#include "interface/setup/common/SetupMessagePresenter.h"

#include "core/PldLog.h"

namespace {

SetupMessagePresenter installedPresenter = nullptr;

} // namespace

void setSetupMessagePresenter(SetupMessagePresenter presenter) {
    installedPresenter = presenter;
}

void showSetupWarning(const QString& title, const QString& text) {
    if (installedPresenter == nullptr) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, "showSetupWarning", "%s", text.toUtf8().constData());
        return;
    }
    installedPresenter(title, text, kWarningMessageType, nullptr);
}
