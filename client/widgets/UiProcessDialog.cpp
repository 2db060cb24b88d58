/*
 * Puts the search form into a framed, fixed-size panel that starts hidden, and passes the Stop
 * click on as btnStopClicked.
 */
#include "widgets/UiProcessDialog.h"

#include "setup/MainWindowCentring.h"
#include "ui_UiProcessDialog.h"

UiProcessDialog::UiProcessDialog(QWidget* parent)
    : UiBaseWidget(parent, QStringLiteral("  %1").arg(tr("Searching")), 0, false, 0), form_(new Ui::UiProcessDialog) {
    // The form is built on a plain frame, which then becomes the content of the titled base panel.
    auto* frame = new QFrame(this);
    form_->setupUi(frame);
    setContentWidget(frame);
    setResizable(false);
    setFrameWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setUpdatesEnabled(true);
    hide();
    connect(form_->btnStop, &QPushButton::clicked, this, &UiProcessDialog::onBtnStop_clicked);
}

UiProcessDialog::~UiProcessDialog() {
    delete form_;
}

void UiProcessDialog::onBtnStop_clicked() {
    emit btnStopClicked();
}

void UiProcessDialog::onSetScreenIndex(int screen) {
    desktopControl().moveToScreen(screen);
    desktopControl().setCentered(true);
}

void UiProcessDialog::showEvent(QShowEvent* event) {
    UiBaseWidget::showEvent(event);
    // Runs after the base class's show handling, so the centred position is the last one set here.
    MainWindowCentring::centreOnWindowOf(this, parentWidget());
}
