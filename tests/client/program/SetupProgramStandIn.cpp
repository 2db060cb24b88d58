// The outside setup program as the client meets it: a window titled "VADEdaza" until it is closed or two
// minutes pass. The tests start it through a script that records the arguments.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kLifetimeMs = 120000;

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("VADEdaza"));
    window.resize(320, 200);
    window.show();
    QTimer::singleShot(kLifetimeMs, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
