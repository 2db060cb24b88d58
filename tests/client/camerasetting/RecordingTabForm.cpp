/*
 * Writes the calls on a tab form into a journal the test owns, which must outlive the form;
 * deactivate alone leaves the modified mark as it is.
 */
#include "RecordingTabForm.h"

namespace camerasettingtest {

RecordingTabForm::RecordingTabForm(int tab, QWidget* page, QStringList* calls)
    : UiCameraBaseTabWidget(page), index(tab), journal(calls) {}

void RecordingTabForm::note(const char* what) {
    journal->append(QStringLiteral("%1 %2").arg(index).arg(QLatin1String(what)));
}

void RecordingTabForm::refresh() {
    note("refresh");
    setModified(false);
}

void RecordingTabForm::deactivate() {
    note("deactivate");
}

void RecordingTabForm::onApplyButtonClicked() {
    note("apply");
    setModified(false);
}

void RecordingTabForm::onCancelButtonClicked() {
    note("cancel");
    setModified(false);
}

// Goes straight to QWidget and notes nothing, so change events add no journal lines.
void RecordingTabForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
}

} // namespace camerasettingtest
