/*
 * Runs the start-up panel: texts arrive in slotReceiveMessage, while a timer swaps the background
 * and extends the dots behind the latest text. Both paths share message_ and dotStep_, and the end
 * text closes the application.
 */
#include "UiStartPanel.h"

#include "UiStartupClientThread.h"
#include "ui_UiStartPanel.h"

#include <QApplication>

namespace {

const char* const kFirstPicture = "./images/StartUp/information bar_1.png";
const char* const kSecondPicture = "./images/StartUp/information bar_2.png";
const char* const kPanelStyleSheet = "QWidget{font-size:16px;font-family:\"Tahoma\";}\n"
                                     "QLabel{\nqproperty-alignment: 'AlignLeft | AlignVCenter | AlignAbsolute'\n}\n";
const char* const kDots[] = {"", ".", "..", "..."};

} // namespace

const QString UiStartPanel::kEndText = QStringLiteral("end communicate");

UiStartPanel::UiStartPanel(QWidget* parent)
    : QWidget(parent), clientThread_(new UiStartupClientThread(this)), ui_(new Ui::UiStartPanel),
      backgroundTimer_(new QTimer(this)) {
    clientThread_->start(QThread::InheritPriority);
    ui_->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kPanelStyleSheet));
    // Saved before the first background is set, so that setBackground replaces the previous
    // picture rule instead of piling up new ones.
    baseStyleSheet_ = styleSheet();
    setBackground(kSecondPicture);
    connect(backgroundTimer_, &QTimer::timeout, this, &UiStartPanel::backgroundTimer_timeout);
    if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    backgroundTimer_->start(800);
}

UiStartPanel::~UiStartPanel() {
    // The reader may be blocked waiting for a message; it is woken before it is joined.
    clientThread_->stop();
    // The form object is not a QObject, so parent ownership does not free it; the timer is a child
    // and goes with the panel.
    delete ui_;
}

void UiStartPanel::setBackground(const char* picture) {
    setStyleSheet(baseStyleSheet_ + QStringLiteral("QFrame#baseFrame{background-image:url(\"%1\")}").arg(picture));
}

void UiStartPanel::showMessageWithDots() {
    ui_->label->setText(message_ + QString::fromLatin1(kDots[dotStep_]));
}

// The constructor shows the second picture and flip_ starts at 0, so the first tick already
// changes it. The dots run through 0, 1, 2 and 3, a cycle of four ticks or 3.2 seconds.
void UiStartPanel::backgroundTimer_timeout() {
    setBackground(flip_ == 0 ? kFirstPicture : kSecondPicture);
    flip_ = flip_ == 0 ? 1 : 0;
    showMessageWithDots();
    dotStep_ = (dotStep_ + 1) % 4;
}

void UiStartPanel::slotReceiveMessage(QString text) {
    message_ = text;
    if (text == kEndText) {
        // quit only asks the event loop to end, so the lines below still run.
        QApplication::closeAllWindows();
        QApplication::quit();
    }
    dotStep_ = 0;
    ui_->label->setText(message_);
}
