// A full-screen window with the auto-test recorder installed, for the checks that drive it with real X input
// and a real test tool. Prints "qkey <x> <y>" (the on-screen keyboard's "q" key, global) and "ready"; then
// reports "clicked", "contextmenu", "spin <value>" and "text <text> <milliseconds>" as they happen. Commands
// on standard input: "focus edit", "focus password", "destroy" (deletes the recorder, prints
// "destroyed <milliseconds> <threads with it> <threads after>" and installs a new one); ends with its input.
#include "interface/shell/UiGlobalHolder.h"
#include "main/UiForAutoTest.h"
#include "widgets/UiKeyboard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QThread>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void report(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int threadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:")) {
            return line.mid(8).trimmed().toInt();
        }
    }
    return -1;
}

class ReportingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { report(QStringLiteral("contextmenu")); }
};

std::unique_ptr<UiForAutoTest> installRecorder() {
    auto recorder = std::make_unique<UiForAutoTest>(0);
    qApp->installEventFilter(recorder.get());
    return recorder;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    {
        QApplication application(argc, argv);
        QElapsedTimer clock;
        clock.start();
        QWidget window;
        window.setGeometry(0, 0, 1280, 720);
        ReportingButton button(QStringLiteral("Push"), &window);
        button.setGeometry(100, 50, 80, 30);
        QSpinBox spin(&window);
        spin.setGeometry(100, 100, 100, 30);
        QLineEdit edit(&window);
        edit.setGeometry(100, 150, 200, 30);
        QLineEdit password(&window);
        password.setGeometry(100, 200, 200, 30);
        password.setEchoMode(QLineEdit::Password);
        QObject::connect(&button, &QPushButton::clicked, [] { report(QStringLiteral("clicked")); });
        QObject::connect(&spin, &QSpinBox::valueChanged, [](int value) { report(QStringLiteral("spin %1").arg(value)); });
        QObject::connect(&edit, &QLineEdit::textChanged, [&clock](const QString& text) {
            report(QStringLiteral("text %1 %2").arg(text).arg(clock.elapsed()));
        });
        window.show();
        edit.activateWindow();
        edit.setFocus();
        UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
        keyboard->show(&edit, true);
        keyboard->move(500, 450);
        QApplication::processEvents();
        for (QPushButton* key : keyboard->findChildren<QPushButton*>()) {
            if (key->text() == QLatin1String("q")) {
                const QPoint centre = key->mapToGlobal(key->rect().center());
                report(QStringLiteral("qkey %1 %2").arg(centre.x()).arg(centre.y()));
            }
        }
        std::unique_ptr<UiForAutoTest> recorder = installRecorder();
        report(QStringLiteral("ready"));

        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
            char buffer[256];
            const ssize_t size = read(STDIN_FILENO, buffer, sizeof buffer - 1);
            if (size <= 0) {
                input.setEnabled(false);
                QApplication::quit();
                return;
            }
            const QByteArray command = QByteArray(buffer, static_cast<int>(size)).trimmed();
            if (command == "focus edit" || command == "focus password") {
                QLineEdit& target = command == "focus edit" ? edit : password;
                target.activateWindow();
                target.setFocus();
                report(QStringLiteral("focused"));
            } else if (command == "destroy") {
                const int withRecorder = threadCount();
                QElapsedTimer destroying;
                destroying.start();
                recorder.reset();
                const qint64 took = destroying.elapsed();
                // A joined thread leaves the process list a moment after its end was signalled.
                for (int tries = 0; tries < 50 && threadCount() > withRecorder - 2; ++tries) {
                    QThread::msleep(10);
                }
                report(QStringLiteral("destroyed %1 %2 %3").arg(took).arg(withRecorder).arg(threadCount()));
                recorder = installRecorder();
                report(QStringLiteral("ready"));
            }
        });
        status = QApplication::exec();
        recorder.reset();
        UiGlobalHolder::getInstance()->releaseWidgets();
    }
    return status;
}
