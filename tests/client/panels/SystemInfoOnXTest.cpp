// The information dialog as a real window on a virtual X display, in a child run of this program there; the
// checks of that run skip on any other platform. Each test reads "Version.ini" from a folder of its own.
#include "widgets/UiSystemInfo.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

#include "PanelTestSupport.h"
#include "VirtualDisplay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Writes "Version.ini" as the release tools do, with Python's configparser keeping the keys' case.
bool writeVersionFile(const QString& folder) {
    // configparser turns keys into lower case unless optionxform is replaced. Only two keys are
    // written, so that the other detail lines have to fall back to "NULL".
    const QString script = QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser()\n"
        "c.optionxform = str\n"
        "c['QV7100'] = {'UI_VERSION_STRING': '1.2.3'}\n"
        "c['VERSION'] = {'UI_TAG_STRING': '7.0.1'}\n"
        "with open(sys.argv[1], 'w') as f:\n"
        "    c.write(f)\n");
    QProcess python;
    // With -c, Python puts "-c" in argv[0], so the path arrives as argv[1].
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, folder + QStringLiteral("/Version.ini")});
    return python.waitForFinished(20000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// Opens the dialog on a real X window. A check runs only on the "xcb" platform, which the child
// run provides; elsewhere SetUp skips it before the temporary folder is looked at.
class UiSystemInfoOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "runs in the X child of UiSystemInfo.ShowsOnAVirtualXDisplay";
        }
        ASSERT_TRUE(folder_.isValid());
    }

    // Opens the dialog on the test's own folder, so that a test must write its version file before
    // calling this. The dialog has no parent: the caller deletes it or closes it by its title
    // button.
    UiSystemInfo* open(bool showDetail) {
        auto* info = new UiSystemInfo(nullptr, showDetail, folder_.path());
        info->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(info));
        return info;
    }

    // Finds a part of the form by type and object name. It returns null when either does not
    // match, and most callers use the result directly.
    template <typename T>
    static T* part(UiSystemInfo* info, const char* name) {
        return info->findChild<T*>(QLatin1String(name));
    }

    // The text of the box the Detail button opens, answered with OK.
    static QString detailText(QPushButton* detail, QString* title = nullptr) {
        // The click on Detail does not return while the message box is open, so the box must be
        // answered from within. The timer is therefore started first and fires in the box's own
        // event loop every 10 ms until it finds the box. If no box opens, the result is empty.
        QString text;
        QTimer finder;
        finder.setInterval(10);
        QObject::connect(&finder, &QTimer::timeout, [&] {
            // The information dialog is window-modal itself and may be the active modal widget, so
            // anything but a message box is passed over until the next tick.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                finder.stop();
                if (title != nullptr) {
                    *title = box->windowTitle();
                }
                // Title and text are read before the click on OK, because the box may be gone once
                // it has been answered.
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        finder.start();
        QTest::mouseClick(detail, Qt::LeftButton);
        return text;
    }

    // A new folder for each test, removed with its contents afterwards, so no version file carries
    // over.
    QTemporaryDir folder_;
};

} // namespace

TEST(UiSystemInfo, ShowsOnAVirtualXDisplay) {
    // The display must outlive the child, so it stays in scope until runChild() has returned. The
    // filter "UiSystemInfoOnX.*" does not match this test, so the child does not start another
    // display.
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    EXPECT_TRUE(panels::runChild(display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE)), QStringLiteral("UiSystemInfoOnX.*")));
}

TEST_F(UiSystemInfoOnX, WithoutAVersionFileTheVersionIsNullAndThereIsNoDetailButton) {
    const QPointer<UiSystemInfo> info = open(false);
    EXPECT_EQ(info->getTitleWidget()->getTitle(), QStringLiteral("  Information"));
    EXPECT_EQ(part<QLabel>(info, "labelVersionContent")->text(), QStringLiteral("NULL"));
    EXPECT_EQ(part<QLabel>(info, "labelSWContent")->text(), QStringLiteral("QV7100"));
    EXPECT_FALSE(part<QTextEdit>(info, "textCopyRightContent")->toPlainText().isEmpty());
    // The button exists in the form even without showDetail and is only hidden; the recorder cells
    // below are treated the same way.
    EXPECT_FALSE(part<QPushButton>(info, "debugVersionButton")->isVisible());
    for (const char* recorderCell : {"labelModel", "labelServerNameContent", "labelFW", "labelIpCamModuleContent"}) {
        EXPECT_FALSE(part<QLabel>(info, recorderCell)->isVisible()) << recorderCell;
    }
    EXPECT_TRUE(part<QLabel>(info, "labelVersion")->isVisible());

    // Closing by the title button deletes the dialog, possibly only once events run again, hence
    // the wait on the QPointer. No delete follows for that reason.
    QTest::mouseClick(info->getTitleWidget()->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return info.isNull(); }, 60000));
}

TEST_F(UiSystemInfoOnX, DetailListsTheVersionStringsOfTheVersionFile) {
    // Written before the dialog is opened, and asserted, since a missing Python would otherwise
    // look like a wrong version text.
    ASSERT_TRUE(writeVersionFile(folder_.path()));
    const QPointer<UiSystemInfo> info = open(true);
    EXPECT_EQ(part<QLabel>(info, "labelVersionContent")->text(), QStringLiteral("7.0.1"));
    auto* detail = part<QPushButton>(info, "debugVersionButton");
    ASSERT_TRUE(detail->isVisible());

    QString title;
    const QString text = detailText(detail, &title);
    EXPECT_EQ(title, QStringLiteral("Detail Version Information"));
    // The file holds only the UI version and the tag, so 1.2.3 fills the first line, the other
    // four read "NULL", and the tag 7.0.1 appears in the main version label.
    EXPECT_EQ(text, QStringLiteral("UI Version: 1.2.3\nUI Date: NULL\nSDK Version: NULL\nSDK Date: NULL\n"
                                   "Build Date: NULL\n"));
    delete info;
}

// The build writes the program folder's "Version.ini": the version and every detail line show its values.
TEST_F(UiSystemInfoOnX, TheProgramFoldersVersionFileFillsTheVersionAndEveryDetailLine) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Version.ini");
    ASSERT_TRUE(QFileInfo::exists(path));
    const QSettings shipped(path, QSettings::IniFormat);
    const auto value = [&](const char* key) { return shipped.value(QLatin1String(key)).toString(); };
    // Without a folder argument the dialog reads the version file beside the program, the same one
    // opened above.
    auto* info = new UiSystemInfo(nullptr, true);
    info->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info));

    EXPECT_EQ(part<QLabel>(info, "labelVersionContent")->text(), value("VERSION/UI_TAG_STRING"));
    const QString text = detailText(part<QPushButton>(info, "debugVersionButton"));
    // The five values go into one arg() call, which replaces all the markers in a single pass; in
    // chained calls a value containing "%2" would itself be replaced.
    EXPECT_EQ(text,
              QStringLiteral("UI Version: %1\nUI Date: %2\nSDK Version: %3\nSDK Date: %4\nBuild Date: %5\n")
                  .arg(value("QV7100/UI_VERSION_STRING"), value("QV7100/UI_DATE_STRING"),
                       value("SDK/SDK_VERSION_STRING"), value("SDK/SDK_DATE_STRING"),
                       value("VERSION/BUILD_STRING")));
    // "NULL" may appear in the details only when the version label itself reads "NULL".
    EXPECT_FALSE(text.contains(QStringLiteral("NULL")) ||
                 part<QLabel>(info, "labelVersionContent")->text() == "NULL")
        << text.toStdString();
    delete info;
}

TEST_F(UiSystemInfoOnX, MovesByItsTitleButNeverResizesFromItsEdges) {
    const QPointer<UiSystemInfo> info = open(false);
    const QRect placed = info->geometry();
    EXPECT_EQ(info->windowModality(), Qt::WindowModal);
    // Both drags start two pixels inside the window, at the right and at the bottom edge, where a
    // resizable panel would take hold.
    panels::drag(info, QPoint(placed.width() - 2, placed.height() / 2), QPoint(40, 0));
    panels::drag(info, QPoint(placed.width() / 2, placed.height() - 2), QPoint(0, 40));
    EXPECT_EQ(info->size(), placed.size());
    // The expected position counts from the first placement, so the edge drags must not have moved
    // the window either. The wait is there because the X server may report a move later.
    panels::drag(info, QPoint(60, 8), QPoint(-30, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return info->pos() == placed.topLeft() + QPoint(-30, 20); }, 60000));
    delete info;
}
