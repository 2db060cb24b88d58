/*
 * Shows a percentage and lets one button mean either cancel or done. The last value given to
 * setProgress decides what closeProgressBar reports, while okShown only remembers the button's
 * text. The owner calls resetProgress before each new job, because nothing else turns OK back into
 * Cancel.
 */
#include "export/UiOutputVideoClipProgressBar.h"

#include <QEvent>
#include <QKeyEvent>

#include "ui_UiOutputVideoClipProgressBar.h"

namespace {

constexpr int kFinished = 100;
constexpr char kBarStyle[] =
    "QProgressBar:horizontal {border-image: url(./images/OutputVideoClip/progressbar-bottom.png); border: 0px; "
    "border-radius: 1px; padding-left: 1px;} QProgressBar::chunk:horizontal {border-image: "
    "url(./images/OutputVideoClip/progressbar-up.png);}";

} // namespace

UiOutputVideoClipProgressBar::UiOutputVideoClipProgressBar(QWidget* parent)
    : QDialog(parent), ui(new Ui::UiOutputVideoClipProgressBar) {
    ui->setupUi(this);
    ui->progressBar->setStyleSheet(QString::fromLatin1(kBarStyle));
    // The dialog filters its own events, so Escape is caught before QDialog's key handling would
    // reject and hide the window.
    installEventFilter(this);
}

UiOutputVideoClipProgressBar::~UiOutputVideoClipProgressBar() {
    delete ui;
}

bool UiOutputVideoClipProgressBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void UiOutputVideoClipProgressBar::setProgress(int value) {
    progress = value;
    showProgressText();
    ui->progressBar->setValue(value);
    // Only the exact value switches the button: at 99 it still reads Cancel, and a click then
    // reports false.
    if (value == kFinished) {
        okShown = true;
        ui->cancelButton->setText(tr("OK"));
    }
}

void UiOutputVideoClipProgressBar::resetProgress() {
    progress = 0;
    okShown = false;
    showProgressText();
    ui->progressBar->setValue(0);
    ui->cancelButton->setText(tr("Cancel"));
}

void UiOutputVideoClipProgressBar::setText(QString) {}

void UiOutputVideoClipProgressBar::on_cancelButton_clicked() {
    emit closeProgressBar(progress == kFinished);
}

void UiOutputVideoClipProgressBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form's texts are those of an idle window; a running job keeps showing where it is.
        showProgressText();
        // The translated form may bring its own button text back, so OK is restored from the flag.
        if (okShown) {
            ui->cancelButton->setText(tr("OK"));
        }
    }
    QDialog::changeEvent(event);
}

// The value right-aligned in three characters: " 42%", "  7%".
void UiOutputVideoClipProgressBar::showProgressText() {
    ui->progressLabel->setText(QString("%1%").arg(progress, 3, 10, QLatin1Char(' ')));
}
