// The bookmark editor offscreen over the connection manager's three recorders: the recorder choice in the
// manager's order with the uuids as data, the two edit modes, the mark's limit, the time's format and the
// buttons' signals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "ThreeRecorders.h"
#include "export/UiBookMarkEditor.h"

namespace exporttest {
namespace {

// Each test gets a fresh editor, built once the base has set up its recorders and dropped before
// the base tears down, so the editor does not outlive what it was built over.
class BookMarkEditor : public ThreeRecorders {
protected:
    void SetUp() override {
        ThreeRecorders::SetUp();
        editor = std::make_unique<UiBookMarkEditor>();
        editor->show();
        // A child of a hidden window reports isVisible() as false whatever its own state, so the
        // visibility checks need the editor shown first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    void TearDown() override {
        editor.reset();
        ThreeRecorders::TearDown();
    }

    // Object name and widget type must both match. ASSERT_NE needs a function returning void, so a
    // failed lookup is recorded with EXPECT_NE and null is returned.
    template <typename Widget>
    Widget* child(const QString& name) const {
        Widget* found = editor->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QComboBox* choice() const { return child<QComboBox>("dvrComboBox"); }
    QLineEdit* mark() const { return child<QLineEdit>("markLineEdit"); }

    std::unique_ptr<UiBookMarkEditor> editor;
};

TEST_F(BookMarkEditor, ANewBookmarkOffersTheRecordersInTheManagersOrder) {
    editor->setEditMode(0);
    ASSERT_EQ(choice()->count(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(choice()->itemText(index), QString("DVR %1").arg(index + 1));
        EXPECT_EQ(choice()->itemData(index, Qt::UserRole).toString(), uuids()[index].toString());
    }
    // Rows count from 0 and names from 1, so row 1 is uuids()[1] and "DVR 2". A row other than the
    // first shows that the getters follow the selection.
    choice()->setCurrentIndex(1);
    EXPECT_EQ(editor->getDeviceUuid(), uuids()[1]);
    EXPECT_EQ(editor->getDeviceName(), "DVR 2");
    EXPECT_TRUE(child<QLabel>("dvrLabel")->isVisible());
    EXPECT_TRUE(choice()->isVisible());
    EXPECT_FALSE(child<QWidget>("fileProtectCheckBox")->isVisible());
}

TEST_F(BookMarkEditor, ChangingABookmarkHidesTheChoiceAndEmptiesTheMark) {
    editor->setEditMode(0);
    // Row 2 and a mark are set before the mode changes; otherwise a kept row and an emptied mark
    // could not be told from the starting state.
    choice()->setCurrentIndex(2);
    editor->setMark("front door");
    editor->setEditMode(1);
    EXPECT_EQ(editor->getEditMode(), 1);
    EXPECT_FALSE(child<QLabel>("dvrLabel")->isVisible());
    EXPECT_FALSE(choice()->isVisible());
    EXPECT_TRUE(editor->getMark().isEmpty());
    EXPECT_EQ(choice()->count(), 3);
    EXPECT_EQ(choice()->currentIndex(), 2);
    // With the manager closed, a refilled choice would come out empty, as the test without
    // recorders shows. The count of 3 after the slot therefore means that mode 1 leaves the list
    // alone.
    manager->close();
    manager->wait();
    editor->onReceiveDvrDeleted();
    EXPECT_EQ(choice()->count(), 3);
}

TEST_F(BookMarkEditor, TheMarkKeeps256CharactersAndTheTimeItsFormat) {
    editor->setEditMode(0);
    // 300 characters are 44 over the limit, and the setter path must cut them to 256. The typed
    // keys then try the limit from the keyboard, where four more would make 260.
    editor->setMark(QString(300, QChar('m')));
    EXPECT_EQ(editor->getMark(), QString(256, QChar('m')));
    QTest::keyClicks(mark(), "more");
    EXPECT_EQ(editor->getMark().size(), 256);
    // Month, day, hour, minute and second are all single digits, so the expected text also proves
    // the zero padding.
    editor->setTime(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 7)));
    EXPECT_EQ(child<QLineEdit>("timeLineEdit")->text(), "2024/03/04 09:05:07");
    EXPECT_TRUE(child<QLineEdit>("timeLineEdit")->isReadOnly());
}

TEST_F(BookMarkEditor, WithoutRecordersTheChoiceIsTheNullUuid) {
    // The manager is closed before setEditMode(0), so the choice is filled from no recorders and
    // has no current row for the getters to read.
    manager->close();
    manager->wait();
    editor->setEditMode(0);
    EXPECT_EQ(choice()->count(), 0);
    EXPECT_TRUE(editor->getDeviceUuid().isNull());
    EXPECT_TRUE(editor->getDeviceName().isEmpty());
}

TEST_F(BookMarkEditor, TheButtonsTellTheOwner) {
    QSignalSpy closed(editor.get(), &UiBookMarkEditor::closeBookMarkEditor);
    QSignalSpy keyboard(editor.get(), &UiBookMarkEditor::openSoftKeyboard);
    QTest::mouseClick(child<QPushButton>("applyPushButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cancelPushButton"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("btnKeyboard"), Qt::LeftButton);
    // Fatal, because closed[0] and closed[1] are read next. Apply must send true and cancel false,
    // in click order, and the keyboard button must not add a third close signal.
    ASSERT_EQ(closed.size(), 2);
    EXPECT_EQ(closed[0], QList<QVariant>{true});
    EXPECT_EQ(closed[1], QList<QVariant>{false});
    EXPECT_EQ(keyboard.size(), 1);
    EXPECT_FALSE(child<QPushButton>("btnKeyboard")->icon().isNull());
}

} // namespace
} // namespace exporttest
