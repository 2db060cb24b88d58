/*
 * Sets up the bookmark dialog over two emulated recorders and drives it as an operator would,
 * through clicks and keys on its widgets. SetUp stores the emulators' ports before it starts the
 * manager; a test then writes a store if it needs one, opens the dialog, works with it and closes
 * it, which writes the store again. The store file is both the way in and the way out: tests write
 * it as raw text and read it back through a separate Python process.
 */
#include "BookMarkDialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "export/UiBookMarkEditor.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "widgets/UiBaseWidget.h"

namespace exporttest {

// The count is text and is not compared with the sections, so a test can write one that is wrong.
// Sections are numbered from 0, and the extra line has to bring its own line end.
std::string bookmarkStoreText(const std::string& count, const std::vector<BookmarkSection>& sections,
                              const std::string& extraLine) {
    std::string text = "[Bookmark]\nCount=" + count + "\n";
    for (size_t index = 0; index < sections.size(); ++index) {
        const BookmarkSection& section = sections[index];
        text += "\n[Bookmark" + std::to_string(index) + "]\nDVR_IP=" + section.address +
                "\nDVR_Port=" + std::to_string(section.port) + "\nDVR_UserName=" + section.user +
                "\nDVR_DvrUuid=" + section.recorder + "\nTime=" + std::to_string(section.seconds) +
                "\nMark=" + section.mark + "\n" + extraLine;
    }
    return text;
}

// The folder may not exist yet. The file is opened without text mode, so the bytes arrive
// unchanged.
void writeBookmarkStore(const testsupport::ScopedDataFolder& dataFolder, const std::string& bytes) {
    QDir().mkpath(QString::fromStdString(dataFolder.dataFile("")));
    QFile file(QString::fromStdString(dataFolder.dataFile("bookmark.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

void BookMarkDialogFixture::SetUp() {
    ASSERT_TRUE(emulatorA.started());
    ASSERT_TRUE(emulatorB.started());
    a.port = emulatorA.port();
    b.port = emulatorB.port();
    store({&a, &b});
    ASSERT_NE(start(), nullptr);
}

// The dialog writes its store when it goes, so it is destroyed before the base class takes down
// what it works with.
void BookMarkDialogFixture::TearDown() {
    dialog.reset();
    ManagerFixture::TearDown();
}

UiBookMarkDialog& BookMarkDialogFixture::open(const QDateTime& playbackTime) {
    // The new dialog is built before the old one is destroyed, so close() has to come first when
    // the new one is to load what the old one writes.
    dialog = std::make_unique<UiBookMarkDialog>(playbackTime);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return *dialog;
}

QTableWidget* BookMarkDialogFixture::table() const {
    return dialog->findChild<QTableWidget*>("bookmarkTableWidget");
}

QStringList BookMarkDialogFixture::rowTexts(int row) const {
    QStringList texts;
    // Column 0 holds the tick box, so index 0 of the result is column 1, the number, and index 3
    // is the mark.
    for (int column = 1; column < 5; ++column) {
        texts.append(table()->item(row, column)->text());
    }
    return texts;
}

void BookMarkDialogFixture::click(const char* button) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

void BookMarkDialogFixture::addBookmark(int recorder, const QString& mark) {
    click("addPushButton");
    ASSERT_NE(dialog->editorPanel(), nullptr);
    ASSERT_TRUE(dialog->editorPanel()->isVisible());
    UiBookMarkEditor* editor = dialog->editor();
    editor->findChild<QComboBox*>("dvrComboBox")->setCurrentIndex(recorder);
    QTest::keyClicks(editor->findChild<QLineEdit*>("markLineEdit"), mark);
    QTest::mouseClick(editor->findChild<QPushButton*>("applyPushButton"), Qt::LeftButton);
}

void BookMarkDialogFixture::doubleClick(int row, int column) {
    const QPoint centre = table()->visualItemRect(table()->item(row, column)).center();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
}

void BookMarkDialogFixture::tick(int row) {
    auto* cell = qobject_cast<UiSetupCheckBoxWidget*>(table()->cellWidget(row, 0));
    ASSERT_NE(cell, nullptr);
    // Clicks near the left edge, where the box itself is drawn. The row must be unticked before,
    // as a second click would untick it.
    QTest::mouseClick(cell->getCheckBox(), Qt::LeftButton, {}, QPoint(4, cell->getCheckBox()->height() / 2));
    ASSERT_TRUE(cell->getCheckBox()->isChecked());
}

QJsonObject BookMarkDialogFixture::readStore() const {
    QProcess python;
    // The raw parser leaves percent signs alone, and optionxform keeps the case of the keys. A
    // file that does not exist gives an empty object, while a repeated section makes the script
    // fail.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser, json, sys\n"
                                 "c = configparser.RawConfigParser(); c.optionxform = str\n"
                                 "c.read(sys.argv[1], encoding='utf-8')\n"
                                 "print(json.dumps({s: dict(c[s]) for s in c.sections()}))\n"),
                  QString::fromStdString(storePath())});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace exporttest
