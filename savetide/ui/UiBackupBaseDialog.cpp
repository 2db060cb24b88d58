/*
 * Builds the shared dialog shell: the title bar and the content widget are stacked without gaps or
 * margins, and derived dialogs fill the content widget.
 */
#include "UiBackupBaseDialog.h"

#include "setup/UiDialogTitleBar.h"

#include <QVBoxLayout>

namespace {

const char* const kBackupBaseDialogStyle =
    "QWidget{font-size:14px;}"
    "QFrame#backupBaseDialog{border: 1px solid rgb(124, 124, 124);background-color: rgb(255, 255, 255);}"
    "QLabel{qproperty-alignment: 'AlignLeft | AlignAbsolute | AlignVCenter';}";

} // namespace

UiBackupBaseDialog::UiBackupBaseDialog(QWidget* parent, QString title)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowModality(Qt::WindowModal);
    // The style sheet selects the frame by this name; under another name the dialog loses its
    // border and white background.
    setObjectName(QStringLiteral("backupBaseDialog"));
    setStyleSheet(QString::fromLatin1(kBackupBaseDialogStyle));
    titleBar_ = new UiDialogTitleBar(this, title);
    contentWidget_ = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(titleBar_);
    layout->addWidget(contentWidget_);
}

// Does nothing here, so a derived dialog without an override ignores the call.
void UiBackupBaseDialog::apply() {}
