// The bookmark dialog offscreen over the connection manager with emulators A and B: adding, editing,
// deleting and opening bookmarks, the recorder labels when a recorder goes, and the store, read back with
// Python's configparser, written after every change and when the dialog goes. Stores that are damaged or
// cannot be written lose nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "BookMarkDialogFixture.h"
#include "ModalBoxAnswerer.h"
#include "ScopedTimeZone.h"
#include "WaitWithEvents.h"
#include "export/UiBookMarkEditor.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiTitleWidget.h"

namespace exporttest {
namespace {

// One zone is ahead of UTC and one behind it, so a conversion that is left out or done in the
// wrong direction shows in at least one pass.
const char* const kBookmarkZones[] = {"Asia/Taipei", "America/New_York"};

// 2024-01-02 03:04:05 UTC.
constexpr unsigned kStoredSeconds = 1704164645;

// Uses the zone in force at the time of the call, in the format of the table's time column.
QString localText(unsigned seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).toString("yyyy/MM/dd hh:mm:ss");
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using BookMarkDialog = BookMarkDialogFixture;

TEST_F(BookMarkDialog, AnAddedBookmarkIsStoredAtOnceAndOnCloseAndOpensPlaybackInEitherZone) {
    for (const char* zone : kBookmarkZones) {
        SCOPED_TRACE(zone);
        // Set before the moment is made, since the moment is local time: 10:20:30 is 02:20:30 UTC
        // in Taipei and 14:20:30 UTC in New York.
        ScopedTimeZone timeZone(zone);
        // The store of the pass before would otherwise bring its bookmark into this one.
        QFile::remove(QString::fromStdString(storePath()));
        const QDateTime moment(QDate(2024, 5, 1), QTime(10, 20, 30));
        open(moment);
        // Position 1 in the editor's choice is recorder B, shown as DVR 2.
        addBookmark(1, "door");
        ASSERT_EQ(table()->rowCount(), 1);
        EXPECT_EQ(rowTexts(0), (QStringList{"1", "DVR 2", "2024/05/01 10:20:30", "door"}));
        // The complete store, so an additional key or section fails the comparison too. The time
        // is stored in seconds since 1970 and therefore differs between the zones, while the row's
        // text stays the same.
        const QJsonObject expected{{"Bookmark", QJsonObject{{"Count", "1"}}},
                                   {"Bookmark0", QJsonObject{{"DVR_IP", "127.0.0.1"},
                                                             {"DVR_Port", QString::number(b.port)},
                                                             {"DVR_UserName", "ops"},
                                                             {"DVR_DvrUuid", b.dvrId.toString()},
                                                             {"Time", QString::number(moment.toSecsSinceEpoch())},
                                                             {"Mark", "door"}}}};
        // Read while the dialog is still open, so the write cannot have come from closing it.
        EXPECT_EQ(readStore(), expected) << "at once";
        close();
        EXPECT_EQ(readStore(), expected) << "after the panel closed";

        open();
        ASSERT_EQ(table()->rowCount(), 1);
        EXPECT_EQ(rowTexts(0), (QStringList{"1", "DVR 2", "2024/05/01 10:20:30", "door"}));
        QSignalSpy playback(dialog.get(), &UiBookMarkDialog::openPlayback);
        // Column 3 is the time; the double-click opens the bookmark of the row it falls in.
        doubleClick(0, 3);
        ASSERT_EQ(playback.size(), 1);
        EXPECT_EQ(playback[0][0].value<QUuid>(), b.dvrId);
        // The moment comes back from the stored seconds and has to equal the one the bookmark was
        // made from.
        EXPECT_EQ(playback[0][1].toDateTime(), moment);
        close();
    }
}

TEST_F(BookMarkDialog, AddTakesTheLastPlaybackTimeAndAsksPlaybackToStop) {
    open(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    QSignalSpy stop(dialog.get(), &UiBookMarkDialog::stopPlayback);
    QSignalSpy time(dialog.get(), &UiBookMarkDialog::curDateTimeChanged);
    const QDateTime later(QDate(2024, 5, 2), QTime(23, 59, 58));
    // Replaces the time given on opening, and the dialog passes it on through its own signal.
    dialog->onPlaybackDateTimeChanged(later);
    ASSERT_EQ(time.size(), 1);
    EXPECT_EQ(time[0][0].toDateTime(), later);
    click("addPushButton");
    // Adding a bookmark asks for playback to stop as soon as the editor opens, before anything is
    // applied.
    EXPECT_EQ(stop.size(), 1);
    EXPECT_EQ(dialog->editor()->findChild<QLineEdit*>("timeLineEdit")->text(), "2024/05/02 23:59:58");
    dialog->editor()->setMark("gate");
    QTest::mouseClick(dialog->editor()->findChild<QPushButton*>("applyPushButton"), Qt::LeftButton);
    // No recorder was chosen here, so the editor's first entry, DVR 1, is taken.
    EXPECT_EQ(rowTexts(0), (QStringList{"1", "DVR 1", "2024/05/02 23:59:58", "gate"}));
    EXPECT_FALSE(dialog->editorPanel()->isVisible());
    EXPECT_EQ(table()->item(0, 4)->textAlignment(), Qt::AlignCenter);
}

TEST_F(BookMarkDialog, DeleteRemovesTheTickedRowsAndStoresTheRestRenumbered) {
    std::vector<BookmarkSection> sections;
    for (int index = 1; index <= 5; ++index) {
        // The times differ by a second from one another, so a stored time tells which bookmark it
        // belongs to.
        sections.push_back({"127.0.0.1", b.port, "ops", b.dvrId.toString().toStdString(),
                            kStoredSeconds + static_cast<unsigned>(index), "m" + std::to_string(index)});
    }
    writeStore("5", sections);
    open();
    ASSERT_EQ(table()->rowCount(), 5);
    ModalBoxAnswerer answerer;
    // Rows count from 0, so these are m2 and m3.
    tick(1);
    tick(2);
    click("deletePushButton");
    ASSERT_EQ(table()->rowCount(), 3);
    // Deleting asks for no confirmation.
    EXPECT_TRUE(answerer.boxes().isEmpty());
    const char* const marks[] = {"m1", "m4", "m5"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The number column follows the row's new position and is not kept from before.
        EXPECT_EQ(table()->item(row, 1)->text(), QString::number(row + 1));
        EXPECT_EQ(table()->item(row, 4)->text(), marks[row]);
    }
    // Run once with the dialog open and once after it has closed, as both writes have to give the
    // same store.
    const auto expectStored = [&] {
        const QJsonObject stored = readStore();
        // The full list of sections shows that the old Bookmark3 and Bookmark4 are gone and not
        // merely outside the count.
        EXPECT_EQ(stored.keys(), (QStringList{"Bookmark", "Bookmark0", "Bookmark1", "Bookmark2"}));
        EXPECT_EQ(stored["Bookmark"].toObject()["Count"].toString(), "3");
        for (int index = 0; index < 3; ++index) {
            const QJsonObject section = stored[QString("Bookmark%1").arg(index)].toObject();
            EXPECT_EQ(section["Mark"].toString(), marks[index]);
            EXPECT_EQ(section["DVR_DvrUuid"].toString(), b.dvrId.toString());
            EXPECT_EQ(section["DVR_Port"].toString(), QString::number(b.port));
        }
        // Bookmark1 is now m4, which was stored with kStoredSeconds + 4.
        EXPECT_EQ(stored["Bookmark1"].toObject()["Time"].toString(), QString::number(kStoredSeconds + 4));
    };
    expectStored();
    close();
    expectStored();
}

TEST_F(BookMarkDialog, EditChangesOnlyTheMarkOfTheSelectedRow) {
    writeStore("2", {{"127.0.0.1", a.port, "ops", a.dvrId.toString().toStdString(), kStoredSeconds, "first"},
                     {"127.0.0.1", b.port, "ops", b.dvrId.toString().toStdString(), kStoredSeconds + 60, "second"}});
    open();
    const QStringList before = rowTexts(1);
    click("editPushButton");
    EXPECT_EQ(dialog->editorPanel(), nullptr) << "Edit without a selected row does nothing";

    // A click on a cell selects its whole row, which is what Edit works on.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(table()->item(1, 4)).center());
    click("editPushButton");
    ASSERT_NE(dialog->editorPanel(), nullptr);
    ASSERT_TRUE(dialog->editorPanel()->isVisible());
    UiBookMarkEditor* editor = dialog->editor();
    EXPECT_EQ(editor->getEditMode(), 1);
    EXPECT_EQ(editor->getMark(), "second");
    EXPECT_EQ(editor->findChild<QLineEdit*>("timeLineEdit")->text(), localText(kStoredSeconds + 60));
    // A bookmark's recorder cannot be changed, so the choice is hidden while editing.
    EXPECT_FALSE(editor->findChild<QWidget*>("dvrComboBox")->isVisible());
    editor->setMark("changed");
    QTest::mouseClick(editor->findChild<QPushButton*>("applyPushButton"), Qt::LeftButton);
    EXPECT_EQ(rowTexts(1), (QStringList{before[0], before[1], before[2], "changed"}));
    EXPECT_EQ(rowTexts(0)[3], "first");
    EXPECT_FALSE(dialog->editorPanel()->isVisible());
    // Applying clears the selection, so another Edit needs a row selected again, as is done below.
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    const QJsonObject stored = readStore()["Bookmark1"].toObject();
    EXPECT_EQ(stored["Mark"].toString(), "changed") << "stored at once";
    EXPECT_EQ(stored["DVR_DvrUuid"].toString(), b.dvrId.toString());
    EXPECT_EQ(stored["Time"].toString(), QString::number(kStoredSeconds + 60));

    // The second round uses the same editor and cancels; the text typed must not reach the row.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(table()->item(0, 4)).center());
    click("editPushButton");
    editor->setMark("dropped");
    QTest::mouseClick(editor->findChild<QPushButton*>("cancelPushButton"), Qt::LeftButton);
    EXPECT_EQ(rowTexts(0)[3], "first");
    EXPECT_FALSE(dialog->editorPanel()->isVisible());
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(BookMarkDialog, ARemovedRecorderBlanksItsRowsAndTheOthersFollowTheirNewPosition) {
    writeStore("3", {{"127.0.0.1", a.port, "ops", a.dvrId.toString().toStdString(), kStoredSeconds, "a1"},
                     {"127.0.0.1", b.port, "ops", b.dvrId.toString().toStdString(), kStoredSeconds, "b1"},
                     {"127.0.0.1", a.port, "ops", a.dvrId.toString().toStdString(), kStoredSeconds, "a2"}});
    open();
    EXPECT_EQ(rowTexts(0)[1], "DVR 1");
    EXPECT_EQ(rowTexts(1)[1], "DVR 2");
    // The test makes this connection itself. It is queued, so the slot runs when events are
    // handled and the labels change some time after the removal.
    QObject::connect(manager, &DVRConnectManager::deviceRemoved, dialog.get(), &UiBookMarkDialog::onReceiveDvrDeleted,
                     Qt::QueuedConnection);
    manager->deleteDeviceConnectInfo(entry(a.dvrId));
    // With A gone, B moves from the second position to the first, and its label changes from DVR 2
    // to DVR 1.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return rowTexts(1)[1] == "DVR 1"; }));
    EXPECT_EQ(rowTexts(0)[1], "");
    EXPECT_EQ(rowTexts(2)[1], "");
    // The label is blank, but the time cell still carries the recorder's id as item data.
    EXPECT_EQ(table()->item(0, 2)->data(UiBookMarkDialog::kRecorderRole).toString(), a.dvrId.toString());
    close();
    const QJsonObject stored = readStore();
    // The bookmark stays in the store with its recorder's id and port, so removing a recorder
    // loses nothing of it.
    EXPECT_EQ(stored["Bookmark0"].toObject()["DVR_DvrUuid"].toString(), a.dvrId.toString());
    EXPECT_EQ(stored["Bookmark0"].toObject()["DVR_Port"].toString(), QString::number(a.port));
    EXPECT_EQ(stored["Bookmark2"].toObject()["Mark"].toString(), "a2");
}

TEST_F(BookMarkDialog, AStoredNameKeyLoadsLikeNoneAndIsNeverWritten) {
    const std::vector<BookmarkSection> sections{
        {"127.0.0.1", b.port, "ops", b.dvrId.toString().toStdString(), kStoredSeconds, "named"}};
    // The extra line adds a name to the section, and the row must still show the label from the
    // manager's list.
    writeStore("1", sections, "DVR_DvrName=Front office\n");
    open();
    const QStringList named = rowTexts(0);
    EXPECT_EQ(named, (QStringList{"1", "DVR 2", localText(kStoredSeconds), "named"}));
    close();
    EXPECT_FALSE(readStore()["Bookmark0"].toObject().contains("DVR_DvrName"));
    // Written after the dialog has closed, since closing writes the store and would replace this
    // text.
    writeStore("1", sections);
    open();
    EXPECT_EQ(rowTexts(0), named);
}

TEST_F(BookMarkDialog, AMalformedUuidLoadsAsTheNullUuidWithAnEmptyServer) {
    // The id cannot be parsed, yet the store does not count as damaged: the row is listed with its
    // time and mark.
    writeStore("1", {{"127.0.0.9", 81, "ops", "not-a-uuid", kStoredSeconds, "odd"}});
    open();
    EXPECT_EQ(rowTexts(0), (QStringList{"1", "", localText(kStoredSeconds), "odd"}));
    QSignalSpy playback(dialog.get(), &UiBookMarkDialog::openPlayback);
    doubleClick(0, 4);
    // Playback is still asked for, with a null id, so whoever receives the signal has to expect
    // one.
    ASSERT_EQ(playback.size(), 1);
    EXPECT_TRUE(playback[0][0].value<QUuid>().isNull());
}

TEST_F(BookMarkDialog, AMissingStoreLoadsNoRows) {
    ModalBoxAnswerer answerer;
    open();
    EXPECT_EQ(table()->rowCount(), 0);
    // The damage message of the tests below appears while events are handled, so its absence can
    // be judged only after handling them for a while.
    testsupport::handleEventsFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(answerer.boxes().isEmpty()) << "not a damaged store";
}

// Stores the dialog cannot take as they stand: it lists what it can, tells the operator, and keeps the file
// as it was beside the store before writing anything. A bookmark whose section is missing, or was cut before
// its moment and recorder were whole (a file cut short), has nothing to list and is not written back blank.
struct DamagedStoreCase {
    // The rows are those listed after loading, before the test adds one of its own.
    const char* name;
    std::string bytes;
    int rows;
};

// Lets GoogleTest name the case in its messages instead of printing the bytes of the struct.
void PrintTo(const DamagedStoreCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

class DamagedBookmarkStore : public BookMarkDialogFixture, public ::testing::WithParamInterface<DamagedStoreCase> {};

// The lines of a whole bookmark section after its head.
std::string sectionBody(const std::string& mark) {
    // Recorder, time and mark come last and in this order, so a cut inside the time leaves a
    // section with a whole recorder id but without a whole moment.
    return "DVR_IP=127.0.0.1\nDVR_Port=81\nDVR_UserName=ops\nDVR_DvrUuid={5c4e0d2a-8f8b-4d0e-9a51-4c1d2b8e7f10}\n"
           "Time=" + std::to_string(kStoredSeconds) + "\nMark=" + mark + "\n";
}

std::string wholeSection(int index, const std::string& mark) {
    return "[Bookmark" + std::to_string(index) + "]\n" + sectionBody(mark);
}

TEST_P(DamagedBookmarkStore, IsKeptAsideBeforeTheDialogWrites) {
    // Written as raw bytes, because these texts break the form that writeStore() keeps to.
    writeRawStore(GetParam().bytes);
    ModalBoxAnswerer answerer;
    open();
    // The message comes through the event loop, so it is waited for and not expected as soon as
    // open() returns.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 1; }));
    EXPECT_TRUE(answerer.boxes()[0].text.contains("damaged")) << answerer.boxes()[0].text.toStdString();
    EXPECT_EQ(table()->rowCount(), GetParam().rows);
    addBookmark(0, "new");
    close();
    // The copy's name ends in a part that varies, hence the pattern. The store is written when the
    // bookmark is added and again on closing, yet there must be exactly one copy.
    const QStringList aside =
        QDir(QString::fromStdString(dataFolder.dataFile(""))).entryList({"bookmark.ini.damaged-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy has to match byte for byte, including whatever could not be understood.
    EXPECT_EQ(fileBytes(dataFolder.dataFile(aside[0].toStdString())), QByteArray::fromStdString(GetParam().bytes));
    // The new store counts the rows that could be listed and the one just added; the wrong count
    // of the old store is not carried on.
    EXPECT_EQ(readStore()["Bookmark"].toObject()["Count"].toString(), QString::number(GetParam().rows + 1));
}

// The row numbers show that the sections found decide and not the count: 2147483647 with one
// section gives 1 row, and sections 0 and 2 under a count of 3 give 2. The time is cut 8
// characters after the start of "Time=", which leaves "170", a valid number but not the whole
// moment, so that section is not listed. The garbage needs its length of 17 given because it
// contains zero bytes, and its literal is split so that the E is not read as part of the hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedBookmarkStore,
    ::testing::Values(DamagedStoreCase{"CountIsNoNumber", "[Bookmark]\nCount=many\n" + wholeSection(0, "x"), 1},
                      DamagedStoreCase{"NegativeCount", "[Bookmark]\nCount=-4\n", 0},
                      DamagedStoreCase{"HugeCount", "[Bookmark]\nCount=2147483647\n" + wholeSection(0, "x"), 1},
                      DamagedStoreCase{"SectionsBeyondTheCount",
                                       "[Bookmark]\nCount=1\n" + wholeSection(0, "x") + wholeSection(1, "y"), 2},
                      DamagedStoreCase{"NoCountButSections", wholeSection(0, "x"), 1},
                      DamagedStoreCase{"CutShortBelowItsCount",
                                       "[Bookmark]\nCount=3\n" + wholeSection(0, "x") + wholeSection(1, "y"), 2},
                      DamagedStoreCase{"ASectionMissingInTheMiddle",
                                       "[Bookmark]\nCount=3\n" + wholeSection(0, "x") + wholeSection(2, "z"), 2},
                      DamagedStoreCase{"BrokenSectionHead", "[Bookmark]\nCount=1\n[Bookmark0\n" + sectionBody("x"), 1},
                      DamagedStoreCase{"CutAtALineEndInsideTheLastSection",
                                       "[Bookmark]\nCount=2\n" + wholeSection(0, "x") +
                                           "[Bookmark1]\nDVR_IP=127.0.0.1\n",
                                       1},
                      DamagedStoreCase{"CutInsideAValueOfTheLastSection",
                                       "[Bookmark]\nCount=2\n" + wholeSection(0, "x") +
                                           "[Bookmark1]\nDVR_IP=127.0.0.1\nDVR_Port=8",
                                       1},
                      DamagedStoreCase{"CutInsideTheTimeOfTheLastSection",
                                       "[Bookmark]\nCount=2\n" + wholeSection(0, "x") + "[Bookmark1]\n" +
                                           sectionBody("y").substr(0, sectionBody("y").find("Time=") + 8),
                                       1},
                      DamagedStoreCase{"Garbage",
                                       std::string("\x7f"
                                                   "ELF\x01\x00\x00\xff garbage\n",
                                                   17),
                                       0}),
    [](const ::testing::TestParamInfo<DamagedStoreCase>& info) { return std::string(info.param.name); });

TEST_F(BookMarkDialog, AFailedWriteKeepsTheRowsAndTheFileAndSavesWithTheNextChange) {
    writeStore("1", {{"127.0.0.1", a.port, "ops", a.dvrId.toString().toStdString(), kStoredSeconds, "kept"}});
    // Taken before the dialog opens, to compare with the file after the failed write.
    const QByteArray original = fileBytes(storePath());
    open();
    // The data folder is moved away and a plain file takes its name, so no store can be written there.
    const QString folder = QString::fromStdString(dataFolder.dataFile("")).chopped(1);
    ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
    {
        // Another thread of the program may make the folder again meanwhile: that one goes too.
        QFile blocker(folder);
        // The open fails as long as a folder has the name, so each try removes the folder first
        // and the wait ends when the plain file is in place.
        ASSERT_TRUE(testsupport::waitWithEvents([&] {
            QDir(folder).removeRecursively();
            return blocker.open(QIODevice::WriteOnly);
        }));
    }
    ModalBoxAnswerer answerer;
    // This write fails, as the folder's path now leads to a file.
    addBookmark(1, "pending");
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 1; }));
    EXPECT_TRUE(answerer.boxes()[0].text.contains("could not be saved")) << answerer.boxes()[0].text.toStdString();
    // The new row stays in the table although it could not be stored.
    EXPECT_EQ(table()->rowCount(), 2);
    QFile awayStore(folder + ".away/bookmark.ini");
    ASSERT_TRUE(awayStore.open(QIODevice::ReadOnly));
    // The store in the moved folder must be untouched by the failed attempt.
    EXPECT_EQ(awayStore.readAll(), original);
    awayStore.close();

    // The plain file has to go before the folder can have its name back.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + ".away", folder));
    // Both rows are ticked, the loaded one and the one that was never stored. Deleting them is the
    // next change, and it writes a store with a count of 0.
    tick(0);
    tick(1);
    click("deletePushButton");
    EXPECT_EQ(readStore()["Bookmark"].toObject()["Count"].toString(), "0");
    addBookmark(0, "again");
    close();
    EXPECT_EQ(readStore()["Bookmark0"].toObject()["Mark"].toString(), "again");
    // Still the one box from the failed write: later writes that succeed say nothing.
    EXPECT_EQ(answerer.boxes().size(), 1);
}

TEST_F(BookMarkDialog, AStoreThatCannotBeReadIsLeftAsItIsAndNeverReplaced) {
    // Makes the store's path a folder with another folder inside. It exists but cannot be read as
    // a file, and being non-empty it cannot be replaced by a simple rename or remove.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(storePath() + "/inside")));
    ModalBoxAnswerer answerer;
    open();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 1; }));
    EXPECT_TRUE(answerer.boxes()[0].text.contains("cannot be read")) << answerer.boxes()[0].text.toStdString();
    EXPECT_EQ(table()->rowCount(), 0);
    addBookmark(0, "nowhere");
    // The second box belongs to the bookmark just added, which cannot be stored; the row is in the
    // table all the same.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 2; }));
    EXPECT_EQ(table()->rowCount(), 1);
    close();
    // Checked after closing, so the write on closing has not replaced the path either.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(storePath() + "/inside")).isDir());
}

TEST_F(BookMarkDialog, HasItsFormAndCentresTheEditorOverIt) {
    open();
    EXPECT_EQ(dialog->objectName(), "UiBookMarkDialog");
    // The minimum and the maximum width are both 660, so the dialog can grow in height only.
    EXPECT_EQ(dialog->minimumSize(), QSize(660, 340));
    EXPECT_EQ(dialog->maximumWidth(), 660);
    QStringList headers;
    for (int column = 0; column < 5; ++column) {
        headers.append(table()->horizontalHeaderItem(column)->text());
    }
    EXPECT_EQ(headers, (QStringList{"Select", "No.", "Server", "Time", "Mark"}));
    // The first four columns; no width is expected of the Mark column here.
    const int widths[] = {70, 50, 75, 175};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(table()->columnWidth(column), widths[column]) << column;
    }
    EXPECT_FALSE(table()->verticalHeader()->isVisible());
    EXPECT_EQ(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table()->verticalHeader()->defaultSectionSize(), 22);
    for (const char* button : {"addPushButton", "editPushButton", "deletePushButton"}) {
        EXPECT_GE(dialog->findChild<QPushButton*>(button)->minimumWidth(), 50) << button;
    }

    QSignalSpy keyboard(dialog.get(), &UiBookMarkDialog::openSoftKeyboard);
    click("addPushButton");
    UiBaseWidget* panel = dialog->editorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTitleWidget()->getTitle(), " Bookmark Editor");
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(panel->isResizable());
    // Half of the difference in size on each axis, moved to screen coordinates because the panel
    // is a window of its own. It has no frame, so pos() is the corner of its content.
    const QPoint expected =
        dialog->mapToGlobal(QPoint((dialog->width() - panel->width()) / 2, (dialog->height() - panel->height()) / 2));
    EXPECT_EQ(panel->pos(), expected);
    // The keyboard button is in the editor, but the signal that asks for the keyboard comes from
    // the dialog.
    QTest::mouseClick(dialog->editor()->findChild<QPushButton*>("btnKeyboard"), Qt::LeftButton);
    EXPECT_EQ(keyboard.size(), 1);
}

} // namespace
} // namespace exporttest
