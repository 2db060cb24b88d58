// The program's main tab form inside its main window, over the real controller on a temporary data folder:
// its four pages, the storage page's folders and space management as the database stores them, and the
// question on leaving that page with changes.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTranslator>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FileDialogAnswerer.h"
#include "IfSavetideControl.h"
#include "ModalBoxAnswerer.h"
#include "OwnedManager.h"
#include "SavetideFiles.h"
#include "ScopedDataFolder.h"
#include "UiBackupWindow.h"
#include "UiSavetide.h"
#include "setup/system/ChedkBoxDelegate.h"

namespace savetideforms {
namespace {

// The index of "Storage Setting" in the tab order that the first test checks. Inserting a page
// before it shifts this number.
constexpr int kStoragePage = 2;
// Compared with the box's text letter for letter, so it has to stay as the form spells it.
const char* const kLeaveQuestion =
    "You have arleady modified configuration! Do you want to apply modification before you leave this page?";

// Widgets are found by object name, so renaming one in the form shows up here when the test runs,
// with the name in the message, and not when it is compiled.
template <typename Widget> Widget* formChild(const QWidget& parent, const char* name) {
    auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Tests work on the form through the accessors below and check the result twice: in the widgets,
// and in the database file that rows() reads from outside the program.
class SavetideForm : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // A new window reads everything again from the database through a new controller.
    void start() {
        // The old window has to go first: the assignment alone would build the new one while the
        // old one still had the same database in use.
        window.reset();
        window = std::make_unique<UiBackupWindow>(true);
        form = window->mainForm();
        // The chooser takes the place of the folder dialog. It records what the form passed and
        // answers at once with chosenFolder, so no dialog opens. It belongs to the form, so each
        // new window needs it again.
        form->setFolderChooser([this](QWidget* parent, const QString& caption) {
            chooserParent = parent;
            chooserCaption = caption;
            return chosenFolder;
        });
    }

    std::string database() const { return savetidefiles::savetideFile(dataFolder, "Savetide.db3"); }
    // One string for each result row, with the columns joined by "|", as in "-1|30". A statement
    // without results, such as an UPDATE, gives an empty vector. A failed call gives a single text
    // that no check expects, so the failure shows in the comparison.
    std::vector<std::string> rows(const std::string& sql) const {
        return savetidefiles::sqliteRows(database(), sql)
            .value_or(std::vector<std::string>{"sqlite3 failed"});
    }

    // The accessors search the current form at each call, so they stay valid after start() has
    // replaced the window. A pointer kept from before start() does not.
    QTabWidget* tabs() const { return formChild<QTabWidget>(*form, "backupTabWidget"); }
    QCheckBox* box(const char* name) const { return formChild<QCheckBox>(*form, name); }
    QSpinBox* spin(const char* name) const { return formChild<QSpinBox>(*form, name); }
    QPushButton* button(const char* name) const { return formChild<QPushButton>(*form, name); }
    QTableView* storageView() const { return formChild<QTableView>(*form, "tableViewStorage"); }
    // Columns as the tests use them: 0 is hidden, 1 holds the check box, 2 the path, 3 the free
    // and 4 the used space.
    QString storageCell(int row, int column) const {
        const QAbstractItemModel* model = storageView()->model();
        return model->data(model->index(row, column)).toString();
    }

    // A folder below the data folder, made on disk.
    QString folder(const char* name) const {
        const QString path =
            QString::fromStdString(dataFolder.path()) + QLatin1Char('/') + QLatin1String(name);
        // mkpath() also succeeds when the folder is already there, so a name can be used twice.
        QDir().mkpath(path);
        return path;
    }
    // "Add" on the storage page, answered with the path.
    void addFolder(const QString& path) {
        if (tabs()->currentIndex() != kStoragePage) {
            tabs()->setCurrentIndex(kStoragePage);
        }
        // Set before the click, because the chooser returns it while the click is being handled.
        // An empty path plays a cancelled dialog.
        chosenFolder = path;
        QTest::mouseClick(button("btnStorageAdd"), Qt::LeftButton);
    }
    // A click on the check box drawn in the row's check cell, as the operator makes it.
    void clickCheckCell(int row) {
        // Cell rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the view. The delegate itself tells where it draws the indicator, which keeps the
        // click on the box if the column's width changes.
        QTableView* view = storageView();
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          ChedkBoxDelegate::indicatorRect(cell).center());
    }

    testsupport::ScopedDataFolder dataFolder;
    OwnedManager manager;
    std::unique_ptr<UiBackupWindow> window;
    // Owned by the window and set anew by start(); it dangles once window.reset() has run.
    UiSavetide* form = nullptr;
    QString chosenFolder;
    QString chooserCaption;
    QWidget* chooserParent = nullptr;
};

TEST_F(SavetideForm, ShowsFourPagesWithStorageButtonsOff) {
    QStringList texts;
    for (int page = 0; page < tabs()->count(); ++page) {
        texts << tabs()->tabText(page);
    }
    EXPECT_EQ(texts, QStringList({"Processing Task", "Schedule", "Storage Setting", "Report"}));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    // This page exists in the form but is not among the four tabs counted above.
    EXPECT_TRUE(formChild<QWidget>(*form, "tabInformation")->isHidden());
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    EXPECT_FALSE(button("btnStorageCancel")->isEnabled());
    for (const char* name : {"spxDeleteRecord", "spxDeleteReport"}) {
        EXPECT_EQ(spin(name)->minimum(), 0) << name;
        EXPECT_EQ(spin(name)->maximum(), 99) << name;
    }
    // The stored defaults.
    EXPECT_TRUE(box("ckxDeleteRecord")->isChecked());
    EXPECT_EQ(spin("spxDeleteRecord")->value(), 7);
    EXPECT_EQ(spin("spxDeleteReport")->value(), 30);
    EXPECT_TRUE(box("ckxRecycle")->isChecked());
}

TEST_F(SavetideForm, UntickedDeletionIsStoredAsMinusOneAndLoadsUnticked) {
    tabs()->setCurrentIndex(kStoragePage);
    // The default is ticked, so one click unticks it and turns its day count off.
    box("ckxDeleteRecord")->click();
    EXPECT_FALSE(spin("spxDeleteRecord")->isEnabled());
    EXPECT_TRUE(button("btnStorageApply")->isEnabled());
    QTest::mouseClick(button("btnStorageApply"), Qt::LeftButton);
    // The tick has no column of its own here: -1 in the day count means "do not delete". The
    // untouched report setting keeps its 30.
    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays FROM setting;"),
              std::vector<std::string>{"-1|30"});
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    EXPECT_FALSE(button("btnStorageCancel")->isEnabled());

    // Reading the settings back has to turn -1 into an unticked box, and filling the widgets must
    // not count as a change that enables Apply.
    start();
    EXPECT_FALSE(box("ckxDeleteRecord")->isChecked());
    EXPECT_FALSE(spin("spxDeleteRecord")->isEnabled());
    EXPECT_TRUE(box("ckxDeleteReport")->isChecked());
    EXPECT_TRUE(spin("spxDeleteReport")->isEnabled());
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
}

TEST_F(SavetideForm, KeepDaysAboveTheRangeShowAndStoreAs99) {
    // The window is closed before the values are changed behind its back; the next start() then
    // reads them from the database.
    window.reset();
    ASSERT_EQ(rows("UPDATE setting SET recordingKeepDays = 150, reportKeepDays = 100;"),
              std::vector<std::string>{});
    start();
    // The spin boxes end at 99, so 150 and 100 both show as 99. That correction alone does not
    // enable Apply.
    EXPECT_EQ(spin("spxDeleteRecord")->value(), 99);
    EXPECT_EQ(spin("spxDeleteReport")->value(), 99);
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    tabs()->setCurrentIndex(kStoragePage);
    // Recycle ticked off and on again: a change that leaves the settings as they were enables Apply.
    box("ckxRecycle")->click();
    box("ckxRecycle")->click();
    QTest::mouseClick(button("btnStorageApply"), Qt::LeftButton);
    // Apply writes what the widgets show, so the stored 150 and 100 become 99 although the
    // operator did not touch them.
    EXPECT_EQ(rows("SELECT recordingKeepDays, reportKeepDays, recycle FROM setting;"),
              std::vector<std::string>{"99|99|1"});
}

TEST_F(SavetideForm, CancelRestoresTheLastAppliedSettings) {
    // 12 is applied and 40 is not. Cancel has to return to 12, which tells the last applied value
    // apart from the default 7.
    tabs()->setCurrentIndex(kStoragePage);
    spin("spxDeleteRecord")->setValue(12);
    QTest::mouseClick(button("btnStorageApply"), Qt::LeftButton);
    spin("spxDeleteRecord")->setValue(40);
    box("ckxDeleteReport")->click();
    QTest::mouseClick(button("btnStorageCancel"), Qt::LeftButton);
    EXPECT_EQ(spin("spxDeleteRecord")->value(), 12);
    EXPECT_TRUE(box("ckxDeleteReport")->isChecked());
    EXPECT_TRUE(spin("spxDeleteReport")->isEnabled());
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    EXPECT_FALSE(button("btnStorageCancel")->isEnabled());
    // The discarded 40 did not reach the database either.
    EXPECT_EQ(rows("SELECT recordingKeepDays FROM setting;"), std::vector<std::string>{"12"});
}

// "%1 GB" with two decimals of the volume's free and used space in MiB, as the system measures them now; free
// counts the blocks kept for the superuser too, as `stat -f` shows them.
struct VolumeTexts {
    QString free;
    QString used;
};

std::optional<VolumeTexts> volumeTexts(const QString& path) {
    struct statvfs volume {};
    // No value on failure, which the test's ASSERT catches before it reads the texts.
    if (statvfs(path.toLocal8Bit().constData(), &volume) != 0) {
        return std::nullopt;
    }
    // Widened to 64 bits before the multiplication, which could overflow a narrower block count on
    // a large volume. The shift by 20 divides by 1048576 and drops the remainder.
    const uint64_t freeMB = (static_cast<uint64_t>(volume.f_bfree) * volume.f_frsize) >> 20;
    const uint64_t totalMB = (static_cast<uint64_t>(volume.f_blocks) * volume.f_frsize) >> 20;
    const auto text = [](uint64_t megabytes) {
        // 1536 MiB gives "1.50 GB".
        return QStringLiteral("%1 GB").arg(static_cast<double>(megabytes) / 1024, 0, 'f', 2);
    };
    // Used space is the difference of the two whole MiB figures. With 3.5 MiB in total and 1.6
    // free this is 3 - 1 = 2, not 1.9 rounded in some other way; the order matters for an exact
    // match of the texts.
    return VolumeTexts{text(freeMB), text(totalMB - freeMB)};
}

TEST_F(SavetideForm, AnAddedFolderShowsItsVolumesSpace) {
    const QString path = folder("backupA");
    // Measured on both sides of the click, since the form takes its own figures somewhere in
    // between.
    const std::optional<VolumeTexts> before = volumeTexts(path);
    addFolder(path);
    const std::optional<VolumeTexts> after = volumeTexts(path);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(chooserCaption, QStringLiteral("Backup Path"));
    EXPECT_EQ(chooserParent, form);
    ASSERT_EQ(storageView()->model()->rowCount(), 1);
    EXPECT_EQ(storageCell(0, 2), path);
    // Other programs write on the same volume: the figures lie between the two measurements.
    EXPECT_TRUE(storageCell(0, 3) == before->free || storageCell(0, 3) == after->free)
        << storageCell(0, 3).toStdString();
    EXPECT_TRUE(storageCell(0, 4) == before->used || storageCell(0, 4) == after->used)
        << storageCell(0, 4).toStdString();
    EXPECT_TRUE(storageView()->isColumnHidden(0));
    EXPECT_EQ(storageView()->columnWidth(1), 55);
    EXPECT_EQ(storageView()->columnWidth(2), 462);
    // The folder is stored at once by "Add", with recycling on; Apply is not involved.
    EXPECT_EQ(rows("SELECT path, recycle FROM storage;"),
              std::vector<std::string>{path.toStdString() + "|1"});
}

TEST_F(SavetideForm, AFolderAlreadyListedOrACancelledDialogAddsNothing) {
    const QString path = folder("backupA");
    addFolder(path);
    // Created after the first folder went in, so a box seen here can only come from the duplicate
    // or the cancelled dialog.
    ModalBoxAnswerer answerer;
    addFolder(path);
    addFolder(QString());
    // Gives a box that opens late the time to appear before its absence is checked.
    QTest::qWait(50);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(storageView()->model()->rowCount(), 1);
    EXPECT_EQ(rows("SELECT path FROM storage;"), std::vector<std::string>{path.toStdString()});
}

TEST_F(SavetideForm, TheSystemFolderDialogAsksForTheBackupPath) {
    // Puts the form's own dialog function back in place of the fixture's chooser, so that a real
    // dialog opens.
    form->setFolderChooser(&UiSavetide::askFolder);
    tabs()->setCurrentIndex(kStoragePage);
    const QString path = folder("backupD");
    {
        // The block ends this answerer before the second one, which chooses a path, is created.
        FileDialogAnswerer cancel;
        QTest::mouseClick(button("btnStorageAdd"), Qt::LeftButton);
        ASSERT_EQ(cancel.opened(), 1);
        EXPECT_EQ(cancel.dialogs().first().title, QStringLiteral("Backup Path"));
    }
    EXPECT_EQ(storageView()->model()->rowCount(), 0);
    FileDialogAnswerer answer(path);
    QTest::mouseClick(button("btnStorageAdd"), Qt::LeftButton);
    ASSERT_EQ(answer.opened(), 1);
    ASSERT_EQ(storageView()->model()->rowCount(), 1);
    EXPECT_EQ(storageCell(0, 2), path);
}

TEST_F(SavetideForm, CheckedFoldersAreDeletedAfterTheQuestion) {
    const QString first = folder("backupA");
    const QString second = folder("backupB");
    addFolder(first);
    addFolder(second);
    ASSERT_EQ(storageView()->model()->rowCount(), 2);
    QPushButton* remove = button("btnStorageDelete");
    EXPECT_FALSE(remove->isEnabled());
    // Three clicks on the second row: ticked, unticked, ticked. "Delete" follows, being enabled
    // only while a row is ticked.
    clickCheckCell(1);
    EXPECT_TRUE(remove->isEnabled());
    clickCheckCell(1);
    EXPECT_FALSE(remove->isEnabled());
    clickCheckCell(1);
    {
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        QTest::mouseClick(remove, Qt::LeftButton);
        ASSERT_EQ(cancel.boxes().size(), 1);
        EXPECT_EQ(cancel.boxes().first().title, QStringLiteral("Warning"));
        EXPECT_EQ(cancel.boxes().first().text, QStringLiteral("Confirm deleting?"));
    }
    // Cancel leaves the rows and the tick alone, which is why the next click on "Delete" works
    // without ticking again.
    EXPECT_EQ(storageView()->model()->rowCount(), 2);
    {
        ModalBoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(remove, Qt::LeftButton);
        EXPECT_EQ(yes.boxes().size(), 1);
    }
    // Row 1 was ticked, so the second folder goes and the first stays. No tick is left, and the
    // button turns off.
    ASSERT_EQ(storageView()->model()->rowCount(), 1);
    EXPECT_EQ(storageCell(0, 2), first);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(rows("SELECT path FROM storage;"), std::vector<std::string>{first.toStdString()});
}

TEST_F(SavetideForm, EnteringTheStoragePageRebuildsItsTable) {
    StorageInfo added;
    added.path = folder("backupC");
    // The folder goes straight to the controller, past the form's "Add" button, so the table does
    // not know of it yet.
    window->controller()->onReceiveAddStorageInfo(&added);
    EXPECT_EQ(storageView()->model()->rowCount(), 0);
    // Page 1 is entered to show that changing pages is not enough: the table is rebuilt on
    // entering the storage page itself.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(storageView()->model()->rowCount(), 0);
    tabs()->setCurrentIndex(kStoragePage);
    ASSERT_EQ(storageView()->model()->rowCount(), 1);
    EXPECT_EQ(storageCell(0, 2), added.path);
}

TEST_F(SavetideForm, LeavingTheStoragePageWithAChangeAsks) {
    tabs()->setCurrentIndex(kStoragePage);
    spin("spxDeleteRecord")->setValue(42);
    {
        // The answerer has to exist before the page changes, because the modal box opens inside
        // setCurrentIndex() and holds it until answered.
        ModalBoxAnswerer cancel(QMessageBox::Cancel);
        tabs()->setCurrentIndex(0);
        ASSERT_EQ(cancel.boxes().size(), 1);
        EXPECT_EQ(cancel.boxes().first().title, QStringLiteral("Apply"));
        EXPECT_EQ(cancel.boxes().first().text, QString::fromLatin1(kLeaveQuestion));
        EXPECT_EQ(cancel.boxes().first().buttons.size(), 3);
    }
    // Cancel brings the storage page back with the edit still open and nothing stored; the
    // database keeps the default 7.
    EXPECT_EQ(tabs()->currentIndex(), kStoragePage);
    EXPECT_EQ(spin("spxDeleteRecord")->value(), 42);
    EXPECT_TRUE(button("btnStorageApply")->isEnabled());
    EXPECT_EQ(rows("SELECT recordingKeepDays FROM setting;"), std::vector<std::string>{"7"});
    {
        ModalBoxAnswerer yes(QMessageBox::Yes);
        // Yes stores the 42 and lets the change to page 3 go through.
        tabs()->setCurrentIndex(3);
        EXPECT_EQ(yes.boxes().size(), 1);
    }
    EXPECT_EQ(tabs()->currentIndex(), 3);
    EXPECT_EQ(rows("SELECT recordingKeepDays FROM setting;"), std::vector<std::string>{"42"});
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    EXPECT_FALSE(button("btnStorageCancel")->isEnabled());

    tabs()->setCurrentIndex(kStoragePage);
    spin("spxDeleteRecord")->setValue(17);
    {
        ModalBoxAnswerer no(QMessageBox::No);
        tabs()->setCurrentIndex(1);
        EXPECT_EQ(no.boxes().size(), 1);
    }
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // No also lets the page change through but drops the edit: the box goes from 17 back to the
    // stored 42.
    EXPECT_EQ(spin("spxDeleteRecord")->value(), 42);
    EXPECT_EQ(rows("SELECT recordingKeepDays FROM setting;"), std::vector<std::string>{"42"});
    EXPECT_FALSE(button("btnStorageApply")->isEnabled());
    EXPECT_FALSE(button("btnStorageCancel")->isEnabled());
}

TEST_F(SavetideForm, LeavingWithoutChangesAsksNothing) {
    ModalBoxAnswerer answerer;
    // Enters and leaves twice, so that neither the first filling nor a refilling of the page
    // counts as a change.
    tabs()->setCurrentIndex(kStoragePage);
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(kStoragePage);
    tabs()->setCurrentIndex(3);
    QTest::qWait(50);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(tabs()->currentIndex(), 3);
}

TEST_F(SavetideForm, TheControllersChangesReachTheFormQueuedWhileConnected) {
    IfSavetideControl* control = window->controller();
    // The spies count the form's own signals, which the controller's signals are connected to.
    QSignalSpy devices(form, &UiSavetide::getDeviceInfo);
    QSignalSpy schedules(form, &UiSavetide::getScheduleInfo);
    QSignalSpy tasks(form, &UiSavetide::getBackupInfo);
    emit control->deviceInfoChanged();
    emit control->scheduleInfoChanged();
    emit control->backupInfoChanged();
    // Counts cannot be negative, so a sum of 0 means that none of the three has arrived before the
    // event loop runs.
    EXPECT_EQ(devices.count() + schedules.count() + tasks.count(), 0) << "queued";
    QCoreApplication::processEvents();
    EXPECT_EQ(devices.count(), 1);
    EXPECT_EQ(schedules.count(), 1);
    EXPECT_EQ(tasks.count(), 1);

    // Cuts the connection for tasks. The signal sent meanwhile is lost and not kept for later, so
    // the count after reconnecting is 2 and not 3.
    emit form->connectUpdateBackupInfo(false);
    emit control->backupInfoChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(tasks.count(), 1);
    emit form->connectUpdateBackupInfo(true);
    emit control->backupInfoChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(tasks.count(), 2);
}

TEST_F(SavetideForm, ALanguageChangeRelabelsThePagesAtOnce) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(FORMS_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&translator);
    // Delivers the language change to the widgets, in case it waits in the event queue.
    QCoreApplication::processEvents();
    // The texts are kept in variables while the translation is active, because removing the
    // translator turns the form back to English before the checks.
    const QString page = tabs()->tabText(kStoragePage);
    const QString group = formChild<QGroupBox>(*form, "groupBoxManagement")->title();
    const QString recycle = box("ckxRecycle")->text();
    // Counted under the translation, so a page added or lost by the relabelling would show.
    const int pages = tabs()->count();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(page, QStringLiteral("Speichereinstellung"));
    EXPECT_EQ(group, QStringLiteral("Speicherverwaltung"));
    EXPECT_EQ(recycle, QStringLiteral("Wiederverwenden"));
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(tabs()->tabText(kStoragePage), QStringLiteral("Storage Setting"));
}

} // namespace
} // namespace savetideforms
