#include "widgets/UiStartPanel.h"

#include "ui_UiStartPanel.h"

#include <QCoreApplication>

namespace {

const char* const kStyleSheet = "QWidget{font-size:16px;}\n"
                                "QLabel{\nqproperty-alignment: 'AlignLeft | AlignVCenter | AlignAbsolute'\n}\n";
const char* const kBackground = "QFrame#baseFrame{background-image:url(\"./images/StartUp/information bar_2.png\")}";
// Steps from this one on are past the form.
constexpr int kStepCount = 6;

} // namespace

UiStartPanel::UiStartPanel(QWidget* parent)
    : UiDesktopControl(this, parent), form_(new Ui::UiStartPanel), startMessage_(tr("System Initialization")) {
    form_->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kStyleSheet));
    styleSheet_ = styleSheet();
    setStyleSheet(styleSheet_ + QString::fromLatin1(kBackground));
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

UiStartPanel::~UiStartPanel() {
    delete form_;
}

void UiStartPanel::setStep(int step) {
    if (step >= kStepCount) {
        return;
    }
    const int dots = qMax(step, 0) % 4;
    slotReceiveMessage(startMessage_ + QStringLiteral(", ") + tr("please wait") + QString(dots, QLatin1Char('.')));
}

void UiStartPanel::slotReceiveMessage(QString text) {
    text_ = text;
    form_->label->setText(text);
    // The GUI thread is busy building the main window: paint the text now.
    QCoreApplication::processEvents();
}
