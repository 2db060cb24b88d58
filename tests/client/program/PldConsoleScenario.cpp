// The client program with a look at its windows: once its main event loop has run for a moment, prints what
// the tests check, one "key value" line each, then sends the window the local channel's close command and
// lets the program end as it would; a program that ends first reports the start-up form only. With
// PLDCONSOLE_SCENARIO_ANSWER_BOXES set, modal boxes are closed, and a message box's text is printed first.
// PLDCONSOLE_SCENARIO_ERROR_CODES, a list of codes split by commas, adds the text the client shows for each
// code as "error<code> <text>", its line breaks written as "\n".
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/PldConsoleMain.h"
#include "main/UiMainWindow.h"
#include "widgets/UiStartPanel.h"
#include "widgets/UiWindowTitleFrame.h"

namespace {

constexpr int kPollMs = 50;
constexpr qint64 kSettleMs = 1500;

bool startPanelShown = false;
// How long the main event loop has run with the window there.
QElapsedTimer inMainLoop;

class StartPanelWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<UiStartPanel*>(object) != nullptr) {
            startPanelShown = true;
        }
        return false;
    }
};

void report(const QString& line) {
    std::fprintf(stderr, "scenario: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

UiWindowTitleFrame* titleFrame() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<UiWindowTitleFrame*>(widget)) {
            return frame;
        }
    }
    return nullptr;
}

void reportStartPanel() {
    report(QStringLiteral("startpanel %1").arg(startPanelShown ? 1 : 0));
}

void reportErrorTexts() {
    const QString codes = qEnvironmentVariable("PLDCONSOLE_SCENARIO_ERROR_CODES");
    for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString text = UiGlobalHolder::getInstance()->getErrorText(code.toInt());
        report(QStringLiteral("error%1 %2")
                   .arg(code, QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    }
}

void inspectAndClose(MainWindow& window, UiWindowTitleFrame& frame) {
    const QRect geometry = frame.geometry();
    reportStartPanel();
    report(QStringLiteral("frame %1 %2 %3 %4")
               .arg(geometry.x())
               .arg(geometry.y())
               .arg(geometry.width())
               .arg(geometry.height()));
    report(QStringLiteral("fullscreen %1").arg(frame.isFullScreen() ? 1 : 0));
    report(QStringLiteral("visible %1").arg(frame.isVisible() ? 1 : 0));
    report(QStringLiteral("title %1").arg(frame.windowTitle()));
    report(QStringLiteral("user %1").arg(getCurrentUserName()));
    auto* modes = window.findChild<QStackedWidget*>(QStringLiteral("stackModeControl"));
    report(QStringLiteral("mode %1").arg(modes != nullptr ? modes->currentIndex() : -1));
    reportErrorTexts();
    QMetaObject::invokeMethod(&window, "recvCmd", Qt::QueuedConnection, Q_ARG(int, 2),
                              Q_ARG(QString, QString()));
}

void watchTheProgram() {
    qApp->installEventFilter(new StartPanelWatch(qApp));
    auto* poll = new QTimer(qApp);
    const bool answerBoxes = !qEnvironmentVariableIsEmpty("PLDCONSOLE_SCENARIO_ANSWER_BOXES");
    QObject::connect(poll, &QTimer::timeout, [poll, answerBoxes] {
        if (answerBoxes && QApplication::activeModalWidget() != nullptr) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                report(
                    QStringLiteral("box %1").arg(box->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
            }
            QApplication::activeModalWidget()->close();
        }
        auto* window = qobject_cast<MainWindow*>(UiGlobalHolder::getInstance()->getMainWindow());
        UiWindowTitleFrame* frame = titleFrame();
        if (window == nullptr || frame == nullptr || QThread::currentThread()->loopLevel() != 1) {
            inMainLoop.invalidate();
            return;
        }
        if (!inMainLoop.isValid()) {
            inMainLoop.start();
        }
        if (inMainLoop.elapsed() >= kSettleMs) {
            poll->stop();
            inspectAndClose(*window, *frame);
        }
    });
    poll->start(kPollMs);
    // A program that ends before it settles still tells whether the start-up form showed.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [poll] {
        if (poll->isActive()) {
            reportStartPanel();
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheProgram)

int main(int argc, char* argv[]) {
    return pldConsoleMain(argc, argv);
}
