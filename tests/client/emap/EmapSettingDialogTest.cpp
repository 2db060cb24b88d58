// The map setting dialog on its own, over a connection manager of three stored recorders (never reached):
// its form, the recorders it offers, what accepting writes into the record and the pictures it copies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "FileDialogAnswerer.h"
#include "ManagerFixture.h"
#include "ModalBoxAnswerer.h"
#include "ScratchFolder.h"
#include "emap/UiEmapSettingDialog.h"
#include "interface/shell/UiGlobalHolder.h"

namespace emapsettingdialogtest {

// `cmp -s` exits with 0 only when both files hold the same bytes. A missing file gives another
// exit code and a `cmp` that cannot be started gives a negative result, so both count as
// different.
bool sameFiles(const QString& first, const QString& second) {
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), first, second}) == 0;
}

// The record most tests start from: position -1 means no recorder. Tests for a recorder's map
// overwrite Type and ServerID on top of it.
EmapMapData localMap() {
    EmapMapData map;
    map.Type = EmapItemData::kLocalMap;
    map.ID = 3;
    map.ServerID = -1;
    map.Name = QStringLiteral("Hall");
    map.Level = 1;
    map.Path = QStringLiteral("world-map.jpg");
    return map;
}

class EmapSettingDialogTest : public managertest::ManagerFixture {
protected:
    // The order of the recorders matters to the tests: position 0 is offered as "DVR 1", position
    // 2 as "DVR 3". A failed assertion here keeps the test body from running.
    void SetUp() override {
        store({&recorders[0], &recorders[1], &recorders[2]});
        ASSERT_NE(start(), nullptr);
    }
    // The dialog goes first, then the globally held widgets, then the manager. Left to the
    // member's destructor, the dialog would still exist while the base class tears down.
    void TearDown() override {
        dialog.reset();
        UiGlobalHolder::getInstance()->releaseWidgets();
        ManagerFixture::TearDown();
    }

    // Hands over the addresses of the record and of serverMapIds, so what accepting writes shows
    // up in the caller's own map, and serverMapIds has to be filled before the call. A second call
    // replaces the earlier dialog. The map may be null.
    UiEmapSettingDialog& open(EmapMapData* map, bool parentIsLocal) {
        dialog = std::make_unique<UiEmapSettingDialog>(nullptr, map, &serverMapIds, parentIsLocal);
        dialog->show();
        return *dialog;
    }
    // Looks the widget up by object name at any depth. EXPECT is used because the ASSERT macros
    // work only in functions returning void.
    template <typename T> T* child(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Keeps the order of the combo box, so comparing with a list checks the order as well as the
    // entries.
    QStringList offered() const {
        QStringList texts;
        auto* combo = child<QComboBox>("comboDVR");
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }
    // The answerer has to exist before the click, as the count of opened dialogs is read as soon
    // as the click returns. A failed ASSERT leaves only this helper, and the test goes on.
    void browse(const QString& file) {
        FileDialogAnswerer answerer(file);
        QTest::mouseClick(child<QPushButton>("btnBrowser"), Qt::LeftButton);
        ASSERT_EQ(answerer.opened(), 1);
    }
    // Presses OK; the message boxes it showed.
    QList<ModalBoxAnswerer::Box> pressOk() {
        // Set up before the click so that it is in place when a box appears while click() is still
        // running. An empty list means OK went through without a message.
        ModalBoxAnswerer answerer;
        child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        return answerer.boxes();
    }
    // An empty name gives the e-map folder itself.
    QString emapFile(const QString& name) const {
        return QString::fromStdString(dataFolder.dataFile("emap/")) + name;
    }
    // The file is closed on return, so its bytes are on disk before the dialog copies it. The
    // content is plain filler, since the tests compare bytes and never show the picture.
    QString picture(const QString& name, const QByteArray& content) const {
        const QString path = QString::fromStdString(pictures.path()) + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Map 5 of the third recorder, whose folder holds its "previous picture".
    EmapMapData recorderSubMapWithPicture() const {
        QDir().mkpath(emapFile(QStringLiteral("emapServer2")));
        QFile previous(emapFile(QStringLiteral("emapServer2/Map5.png")));
        EXPECT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous picture");
        // ID 5 and ServerID 2 belong to "emapServer2/Map5.png" above. They have to change
        // together, or the dialog's target would no longer be the file that holds the previous
        // picture.
        EmapMapData map = localMap();
        map.Type = EmapItemData::kRecorderMap;
        map.ID = 5;
        map.ServerID = 2;
        return map;
    }
    // The marker tells a file that cannot be opened from an empty one.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    managertest::StoredRecorder recorders[3] = {
        {QUuid(), "127.0.0.1", 1}, {QUuid(), "127.0.0.1", 1}, {QUuid(), "127.0.0.1", 1}};
    testsupport::ScratchFolder pictures;
    // One entry per recorder position. An entry with a map version takes that recorder out of the
    // offer: "2.0" at position 1 removes "DVR 2".
    QList<QString> serverMapIds{QString(), QString(), QString()};
    std::unique_ptr<UiEmapSettingDialog> dialog;
};

TEST_F(EmapSettingDialogTest, TheFormHasItsSizeTextsAndExclusiveKinds) {
    EmapMapData map = localMap();
    open(&map, true);
    EXPECT_EQ(dialog->objectName(), "UiEmapSettingDialog");
    EXPECT_EQ(dialog->windowTitle(), "Emap Setting");
    EXPECT_EQ(dialog->minimumWidth(), 400);
    EXPECT_EQ(dialog->maximumWidth(), 400);
    EXPECT_LE(dialog->maximumHeight(), 153);
    auto* buttons = child<QDialogButtonBox>("buttonBox");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancel");
    EXPECT_TRUE(child<QLineEdit>("lineEditPath")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>("lineEditPath")->text(), "world-map.jpg");

    auto* name = child<QLineEdit>("lineEditName");
    EXPECT_EQ(name->text(), "Hall");
    // Seventeen letters are typed and sixteen stay, so the name field stops at 16 characters.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(name->text(), "abcdefghijklmnop");

    auto* remote = child<QRadioButton>("btnRemote");
    auto* recorder = child<QRadioButton>("btnDVR");
    EXPECT_TRUE(remote->isChecked());
    EXPECT_FALSE(child<QComboBox>("comboDVR")->isEnabled());
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_TRUE(recorder->isChecked());
    EXPECT_FALSE(remote->isChecked());
    EXPECT_TRUE(child<QComboBox>("comboDVR")->isEnabled());
}

struct OfferCase {
    const char* name;
    QList<QString> serverMapIds;
    // The map's recorder position, -1 for a local map.
    int own;
    // The expected entries in combo box order, then the one selected when the dialog opens, then
    // whether the recorder kind can be chosen at all.
    QStringList offered;
    QString current;
    bool choiceEnabled;
};

class EmapSettingDialogOffer : public EmapSettingDialogTest,
                               public ::testing::WithParamInterface<OfferCase> {};

TEST_P(EmapSettingDialogOffer, OffersRecordersWithoutARecorderMapAndTheMapsOwn) {
    const OfferCase& offer = GetParam();
    serverMapIds = offer.serverMapIds;
    EmapMapData map = localMap();
    // `own` also indexes `recorders`, so a case may use only -1 to 2.
    if (offer.own >= 0) {
        map.Type = EmapItemData::kRecorderMap;
        map.ServerID = offer.own;
        map.ServerUID = recorders[offer.own].dvrId;
    }
    open(&map, true);
    EXPECT_EQ(offered(), offer.offered);
    EXPECT_EQ(child<QComboBox>("comboDVR")->currentText(), offer.current);
    EXPECT_EQ(child<QRadioButton>("btnDVR")->isEnabled(), offer.choiceEnabled);
    // The combo box needs more than a free recorder: with "OneTaken" the recorder button is
    // enabled, yet the list stays disabled because the map is still local.
    EXPECT_EQ(child<QComboBox>("comboDVR")->isEnabled(), offer.choiceEnabled && offer.own >= 0);
}

// A recorder past the end of the list is offered only if it is the map's own. With {"1", "2"} and
// own 2, positions 0 and 1 are taken and position 2 has no entry, which leaves just "DVR 3". With
// a single entry and no own recorder, "DVR 2" and "DVR 3" are left out. The case names become test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lists, EmapSettingDialogOffer,
    ::testing::Values(OfferCase{"OneTaken", {"", "2.0", ""}, -1, {"DVR 1", "DVR 3"}, "DVR 1", true},
                      OfferCase{
                          "OwnIsOffered", {"", "2.0", ""}, 1, {"DVR 1", "DVR 2", "DVR 3"}, "DVR 2", true},
                      OfferCase{"BeyondTheListOnlyTheOwn", {"1", "2"}, 2, {"DVR 3"}, "DVR 3", true},
                      OfferCase{"BeyondTheListNotOffered", {""}, -1, {"DVR 1"}, "DVR 1", true},
                      OfferCase{"AllTaken", {"1", "2", "3"}, -1, {}, "", false}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

TEST_F(EmapSettingDialogTest, AcceptingWithoutBrowsingWritesTheRecordAndNoFile) {
    EmapMapData map = localMap();
    // Accepting normalises the path even when no picture was chosen: the base name ends at the
    // first dot and the last suffix turns lower case, so "Hall.Plan.PNG" becomes "Hall.png".
    map.Path = QStringLiteral("Hall.Plan.PNG");
    open(&map, true);
    child<QLineEdit>("lineEditName")->setText(QStringLiteral("Lobby"));
    QTest::mouseClick(child<QRadioButton>("btnDVR"), Qt::LeftButton);
    child<QComboBox>("comboDVR")->setCurrentText(QStringLiteral("DVR 3"));
    // The spy must be connected before OK is pressed. The signal is emitted during the click, so
    // the count can be read without waiting for events.
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    EXPECT_TRUE(pressOk().isEmpty());
    EXPECT_EQ(accepted.size(), 1);
    EXPECT_EQ(map.Name, "Lobby");
    EXPECT_EQ(map.Path, "Hall.png");
    EXPECT_EQ(map.Type, EmapItemData::kRecorderMap);
    // The position counts from zero, so "DVR 3" is stored as 2.
    EXPECT_EQ(map.ServerID, 2);
    EXPECT_EQ(map.ServerUID, recorders[2].dvrId);
    // With nothing to copy, not even the e-map folder is created.
    EXPECT_FALSE(QDir(emapFile(QString())).exists());
}

TEST_F(EmapSettingDialogTest, WithNoRecorderOfferedTheRecorderMapKeepsItsRecorder) {
    serverMapIds = {"1", "2", "3"};
    EmapMapData map = localMap();
    map.Type = EmapItemData::kRecorderMap;
    // Position 7 lies beyond the three stored recorders, and the combo box is empty. The unchanged
    // 7 and the null UID show that OK leaves the recorder fields alone when there is nothing to
    // select.
    map.ServerID = 7;
    open(&map, true);
    EXPECT_TRUE(pressOk().isEmpty());
    EXPECT_EQ(map.Type, EmapItemData::kRecorderMap);
    EXPECT_EQ(map.ServerID, 7);
    EXPECT_TRUE(map.ServerUID.isNull());
}

// A recorder's sub-map whose kind cannot be changed gets its picture in the recorder's folder; the picture
// it replaces is kept as ".old", and a second replacement in the same edit keeps the first one's.
TEST_F(EmapSettingDialogTest, AChosenPictureOfARecorderSubMapGoesToItsFolderKeepingThePrevious) {
    EmapMapData map = recorderSubMapWithPicture();
    map.ServerUID = recorders[2].dvrId;
    // The first round moves "previous picture" to ".old"; the second replaces the x picture and
    // must not touch that backup. The second picture is shorter, so bytes left over from the first
    // would make the comparison fail.
    for (const QByteArray& content : {QByteArray(4000, 'x'), QByteArray(2000, 'y')}) {
        const QString source = picture(QStringLiteral("x.PNG"), content);
        open(&map, false);
        EXPECT_FALSE(child<QRadioButton>("btnRemote")->isEnabled());
        browse(source);
        // The field shows the name as chosen, while the record gets the lower-case suffix. On disk
        // the picture is named after the map's ID instead.
        EXPECT_EQ(child<QLineEdit>("lineEditPath")->text(), "x.PNG");
        EXPECT_TRUE(pressOk().isEmpty());
        EXPECT_EQ(map.Path, "x.png");
        EXPECT_TRUE(sameFiles(emapFile(QStringLiteral("emapServer2/Map5.png")), source));
        EXPECT_EQ(read(emapFile(QStringLiteral("emapServer2/Map5.png.old"))), "previous picture");
    }
    // The exact listing also rules out a second backup or a leftover temporary file.
    EXPECT_EQ(QDir(emapFile(QStringLiteral("emapServer2"))).entryList(QDir::Files),
              QStringList({"Map5.png", "Map5.png.old"}));
}

TEST_F(EmapSettingDialogTest, ALocalMapsPictureKeepsItsBaseNameUpToTheFirstDot) {
    const QString source = picture(QStringLiteral("Floor.Plan.JPG"), QByteArray(1500, 'f'));
    EmapMapData map = localMap();
    open(&map, true);
    browse(source);
    EXPECT_TRUE(pressOk().isEmpty());
    // A local map's picture is stored under its own base name, not under the map's ID. Nothing was
    // replaced, so no ".old" appears.
    EXPECT_EQ(map.Path, "Floor.jpg");
    EXPECT_TRUE(sameFiles(emapFile(QStringLiteral("Floor.jpg")), source));
    EXPECT_FALSE(QFile::exists(emapFile(QStringLiteral("Floor.jpg.old"))));
}

TEST_F(EmapSettingDialogTest, APictureThatCannotBeReadLeavesThePreviousAndTheDialogOpen) {
    EmapMapData map = recorderSubMapWithPicture();
    const EmapMapData before = map;
    const QString source = picture(QStringLiteral("gone.png"), "soon gone");
    open(&map, false);
    browse(source);
    // Removed only after it was chosen, so the failure comes when OK copies the picture and not
    // while browsing.
    ASSERT_TRUE(QFile::remove(source));
    // A changed name makes the later check meaningful: had the record been written before the copy
    // failed, map.Name would read "Changed".
    child<QLineEdit>("lineEditName")->setText(QStringLiteral("Changed"));
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    const QList<ModalBoxAnswerer::Box> boxes = pressOk();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_TRUE(boxes[0].text.contains(source)) << boxes[0].text.toStdString();
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(map.Name, before.Name);
    EXPECT_EQ(map.Path, before.Path);
    EXPECT_EQ(read(emapFile(QStringLiteral("emapServer2/Map5.png"))), "previous picture");
    // Only the original file remains, under its own name, with neither a backup nor a partial copy
    // beside it.
    EXPECT_EQ(QDir(emapFile(QStringLiteral("emapServer2"))).entryList(QDir::Files), QStringList{"Map5.png"});
}

TEST_F(EmapSettingDialogTest, WithoutAPicturePathOkWarnsAndStays) {
    // Without a record there is no path to start from, so OK has to refuse before anything is
    // written.
    open(nullptr, true);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    const QList<ModalBoxAnswerer::Box> boxes = pressOk();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, "You should select one image first!");
    EXPECT_TRUE(accepted.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EmapSettingDialogTest, CancelRejects) {
    EmapMapData map = localMap();
    open(&map, true);
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(map.Name, "Hall");
}

} // namespace emapsettingdialogtest
