// The IP-camera search result model: what its cells show, the red of cameras without active IP, the text
// order of its sort, the rows it takes from the shared result buffers, all under Qt's model tester.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "ModelTesterWatch.h"
#include "core/IpCamSearchBuffers.h"
#include "setup/camera/UiCameraAutoSearchModel.h"

namespace camerasearchtest {
namespace {

using Model = UiCameraAutoSearchModel;

// Returns the result by value, so a caller can pass its address to the model or overwrite a field
// first. The defaults give an ONVIF camera in state 0, whose row is drawn in black.
IpCamSearchResult foundCamera(const char* address, int32_t port, const char* protocol = "ONVIF",
                              const char* model = "M1", int32_t activeIpState = 0) {
    // The empty braces zero the whole struct, and each strncpy below stops one byte before its
    // field ends. The last byte therefore stays zero, and a text that is too long is cut rather
    // than left without an end.
    IpCamSearchResult camera{};
    std::strncpy(camera.address, address, sizeof camera.address - 1);
    camera.port = port;
    std::strncpy(camera.protocol, protocol, sizeof camera.protocol - 1);
    std::strncpy(camera.model, model, sizeof camera.model - 1);
    camera.item120Value = activeIpState;
    return camera;
}

// Each test gets a fresh model with a tester attached from the start. A test can therefore fail in
// TearDown even when its own expectations hold, if the model broke a rule of Qt's model interface
// on the way.
class AutoSearchModelTest : public ::testing::Test {
protected:
    // The tester's complaints are gathered during the test and joined here, one per line. The
    // shared result buffers outlive the fixture, so they are cleared after every test, including
    // those that took none.
    void TearDown() override {
        EXPECT_TRUE(watch.failures().isEmpty()) << watch.failures().join('\n').toStdString();
        clearIpCamSearchBuffers();
    }

    void add(const IpCamSearchResult& camera) { model.addSearchResult(&camera); }
    // Rows whose cells in `column` hold these texts, the other cells filled by the model's own add.
    void addRowsWith(int column, const QStringList& texts) {
        // The model adds at the end, so the new row is the one at rowCount() - 1 and only its
        // single cell is overwritten. With the texts 80 and 554 an empty model ends up with 80 in
        // row 0 and 554 in row 1.
        for (const QString& text : texts) {
            add(foundCamera("10.0.0.1", 80));
            model.setData(model.index(model.rowCount() - 1, column), text);
        }
    }
    QVariant shown(int row, int column, int role = Qt::DisplayRole) const {
        return model.data(model.index(row, column), role);
    }
    // The display texts of a column, top row first.
    QStringList column(int column) const {
        // Inside this body the name means the int parameter, not the method. Integer cells become
        // text through QVariant, so a number column is compared with strings such as "3".
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            texts.append(shown(row, column).toString());
        }
        return texts;
    }

    // Must stay declared before the watch, which takes its address: members are built in this
    // order and destroyed in the reverse one, so the tester goes before the model it observes.
    Model model;
    ModelTesterWatch watch{&model};
};

TEST_F(AutoSearchModelTest, ShowsNumbersAsIntegersTextsAsTheyAreAndHidesTheActiveIpState) {
    // State 7 is not zero, so the invalid value expected for the state column shows that the cell
    // is hidden, not that it is empty.
    add(foundCamera("10.0.0.5", 554, "RTSP", "X9", 7));

    EXPECT_EQ(shown(0, Model::kNumberColumn), QVariant(1));
    EXPECT_EQ(shown(0, Model::kAddressColumn), QVariant("10.0.0.5"));
    EXPECT_EQ(shown(0, Model::kPortColumn), QVariant(554));
    EXPECT_EQ(shown(0, Model::kProtocolColumn), QVariant("RTSP"));
    EXPECT_EQ(shown(0, Model::kModelColumn), QVariant("X9"));
    EXPECT_FALSE(shown(0, Model::kActiveIpColumn).isValid());
    EXPECT_FALSE(shown(0, Model::kAddressColumn, Qt::ToolTipRole).isValid());
    // Row 0 is the last row, so this asks for a cell outside the list and must get an invalid
    // value.
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_EQ(model.columnCount(), 6);

    // A port cell accepts any text and is turned into a number when shown. Text that is no number
    // is stored successfully but shows as 0.
    ASSERT_TRUE(model.setData(model.index(0, Model::kPortColumn), "no port"));
    EXPECT_EQ(shown(0, Model::kPortColumn), QVariant(0));
}

// The text of column 5 and the colour that every column of the row is drawn in.
struct StateColour {
    const char* state;
    Qt::GlobalColor colour;
};

std::ostream& operator<<(std::ostream& out, const StateColour& entry) {
    return out << '"' << entry.state << '"';
}

class ActiveIpColour : public AutoSearchModelTest, public ::testing::WithParamInterface<StateColour> {};

TEST_P(ActiveIpColour, DrawsTheWholeRow) {
    add(foundCamera("10.0.0.5", 80));
    // The state text is written under the foreground role, and the colour of every column is then
    // derived from this one cell.
    ASSERT_TRUE(model.setData(model.index(0, Model::kActiveIpColumn), GetParam().state, Qt::ForegroundRole));

    // The loop runs over all six columns, so the hidden state column must answer with the row's
    // colour as well.
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(shown(0, column, Qt::ForegroundRole).value<QColor>(), QColor(GetParam().colour)) << column;
    }
}

// The cases fit a comparison of the whole text as a number with 1002: the leading zero of 01002
// does not matter and the row is red, while 1002x and the empty text are no such number and stay
// black.
INSTANTIATE_TEST_SUITE_P(States, ActiveIpColour,
                         ::testing::Values(StateColour{"1002", Qt::red}, StateColour{"01002", Qt::red},
                                           StateColour{"0", Qt::black}, StateColour{"1001", Qt::black},
                                           StateColour{"", Qt::black}, StateColour{"1002x", Qt::black}));

TEST_F(AutoSearchModelTest, HeadersNameTheFiveShownColumnsOnly) {
    // Sections 0 to 4 have a title. The state column, section 5, exists in the model but has
    // neither a header nor a display text.
    const QStringList expected{"No.", "IP Address", "Port", "Protocol", "Model"};
    for (int section = 0; section < expected.size(); ++section) {
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), expected.at(section));
    }
    EXPECT_FALSE(model.headerData(Model::kActiveIpColumn, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

TEST_F(AutoSearchModelTest, RemovesOneRowAtATimeOnly) {
    add(foundCamera("10.0.0.1", 80));
    add(foundCamera("10.0.0.2", 81));
    QSignalSpy modified(&model, &Model::modified);

    // Both rows exist, so it is the count of two that makes the model refuse.
    EXPECT_FALSE(model.removeRows(0, 2));
    // With two rows the valid positions are 0 and 1, so 2 and -1 fall just outside on either side.
    // The last refusal is for a valid parent, because the table is flat and a cell has no rows of
    // its own.
    EXPECT_FALSE(model.removeRows(2, 1));
    EXPECT_FALSE(model.removeRows(-1, 1));
    EXPECT_FALSE(model.removeRows(0, 1, model.index(0, 0)));
    EXPECT_EQ(model.rowCount(), 2);
    // A refused call must leave the rows alone and also stay silent, or listeners would react to a
    // change that did not happen.
    EXPECT_EQ(modified.count(), 0);

    EXPECT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(column(Model::kAddressColumn), QStringList{"10.0.0.2"});
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(AutoSearchModelTest, InsertsAtTheEndForARowOutsideTheList) {
    add(foundCamera("10.0.0.1", 80));
    QSignalSpy modified(&model, &Model::modified);

    // Neither -1 nor 7 is a position in the list, so both calls append: one row makes two, then
    // two more make four. The camera added first keeps row 0.
    EXPECT_TRUE(model.insertRows(-1, 1));
    EXPECT_TRUE(model.insertRows(7, 2));
    EXPECT_EQ(column(Model::kAddressColumn), (QStringList{"10.0.0.1", "", "", ""}));
    // The signal comes once per call, not once per row: three rows were inserted by two calls.
    EXPECT_EQ(modified.count(), 2);

    EXPECT_FALSE(model.insertRows(0, 0));
    EXPECT_FALSE(model.insertRows(0, 1, model.index(0, 0)));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

TEST_F(AutoSearchModelTest, SetDataWritesOnlyCellsOfTheListInTheTextRoles) {
    add(foundCamera("10.0.0.1", 80));
    QSignalSpy changed(&model, &Model::dataChanged);

    // Without a role the call uses Qt::EditRole, which the model accepts for writing, so it is the
    // missing row 1 that is refused here. The next call has a valid cell and fails on its role.
    EXPECT_FALSE(model.setData(model.index(1, 1), "10.0.0.9"));
    EXPECT_FALSE(model.setData(model.index(0, 1), "10.0.0.9", Qt::ToolTipRole));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(shown(0, Model::kAddressColumn), QVariant("10.0.0.1"));

    EXPECT_TRUE(model.setData(model.index(0, 1), "10.0.0.9", Qt::DisplayRole));
    EXPECT_EQ(shown(0, Model::kAddressColumn), QVariant("10.0.0.9"));
    EXPECT_EQ(changed.count(), 1);
    // Cells can be written by code through setData, yet the flags do not offer them for editing,
    // so a view gives the user no editor.
    EXPECT_EQ(model.flags(model.index(0, 1)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

// Rows holding these texts in the column, sorted in that order, come in the expected order.
struct SortCase {
    int column;
    Qt::SortOrder order;
    // Both lists run from the top row down, the first before the sort and the second after it.
    std::vector<const char*> texts;
    std::vector<const char*> sorted;
};

std::ostream& operator<<(std::ostream& out, const SortCase& entry) {
    out << "column " << entry.column << (entry.order == Qt::AscendingOrder ? " up:" : " down:");
    for (const char* text : entry.texts) {
        out << ' ' << text;
    }
    return out;
}

class SortedRows : public AutoSearchModelTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortedRows, ComeInTheOrderOfTheirKeysAsText) {
    QStringList texts;
    for (const char* text : GetParam().texts) {
        texts.append(text);
    }
    // The texts go in through setData, so number and port cells hold exactly the text of the case
    // and not a value taken from a camera.
    addRowsWith(GetParam().column, texts);

    model.sort(GetParam().column, GetParam().order);

    QStringList sorted;
    for (const char* text : GetParam().sorted) {
        sorted.append(text);
    }
    EXPECT_EQ(column(GetParam().column), sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SortedRows,
    ::testing::Values(
        SortCase{Model::kPortColumn, Qt::DescendingOrder, {"80", "554", "8080"}, {"8080", "554", "80"}},
        // 1000 is smaller than 554 as text.
        SortCase{Model::kPortColumn, Qt::AscendingOrder, {"554", "1000"}, {"1000", "554"}},
        // Up to three digits the padding keeps the order of the values.
        SortCase{Model::kPortColumn, Qt::AscendingOrder, {"80", "7", "554"}, {"7", "80", "554"}},
        SortCase{Model::kNumberColumn, Qt::DescendingOrder, {"9", "10", "11"}, {"11", "10", "9"}},
        // Upper-case letters before lower-case ones.
        SortCase{Model::kProtocolColumn, Qt::AscendingOrder, {"b", "a", "A"}, {"A", "a", "b"}},
        SortCase{Model::kAddressColumn,
                 Qt::DescendingOrder,
                 {"10.0.0.1", "10.0.0.2", "10.0.0.10"},
                 {"10.0.0.2", "10.0.0.10", "10.0.0.1"}}));

TEST_F(AutoSearchModelTest, ARowAddedAfterSortingIsNumberedWithTheNewRowCount) {
    add(foundCamera("10.0.0.1", 80));
    add(foundCamera("10.0.0.2", 81));
    add(foundCamera("10.0.0.3", 82));
    // Sorting moves the numbers along with their rows instead of numbering the rows afresh, which
    // leaves 3, 2, 1 from the top. The next camera makes four rows and so gets 4.
    model.sort(Model::kNumberColumn, Qt::DescendingOrder);

    add(foundCamera("10.0.0.4", 83));

    EXPECT_EQ(column(Model::kNumberColumn), (QStringList{"3", "2", "1", "4"}));
}

// A view's current row keeps pointing at its camera when the table is sorted.
TEST_F(AutoSearchModelTest, APersistentIndexFollowsItsRowThroughASort) {
    add(foundCamera("10.0.0.1", 80));
    add(foundCamera("10.0.0.2", 8080));
    add(foundCamera("10.0.0.3", 554));
    // Points at the camera with port 80 in row 0. The ports sort down to 8080, 554, 80, so the
    // index must end in row 2. The model has to move persistent indexes along with the rows, or
    // this one would show another camera.
    const QPersistentModelIndex current(model.index(0, Model::kAddressColumn));

    model.sort(Model::kPortColumn, Qt::DescendingOrder);

    EXPECT_EQ(current.row(), 2);
    EXPECT_EQ(current.column(), Model::kAddressColumn);
    EXPECT_EQ(current.data().toString(), "10.0.0.1");
}

// A result as the connection manager's search handler leaves it in a shared buffer: the fields at their
// offsets in the 872 bytes.
class ResultBuffer {
public:
    // A negative index means that no buffer was to be had. The pointer must not be used then,
    // which is why the tests assert acquired() before they write anything.
    ResultBuffer() {
        index_ = acquireIpCamSearchBuffer(&buffer_);
        if (index_ >= 0) {
            setIpCamSearchBufferUsed(index_, 1);
        }
    }
    bool acquired() const { return index_ >= 0; }
    void putText(std::size_t offset, const char* text) {
        // Copies the characters without their terminating zero, so the text ends at whatever byte
        // follows. The tests count on zeros there, except where they fill the bytes themselves.
        std::memcpy(bytes() + offset, text, std::strlen(text));
    }
    // Copying bytes works at any offset and needs no int32_t object at that place.
    void putWord(std::size_t offset, int32_t value) { std::memcpy(bytes() + offset, &value, sizeof value); }
    void fill(std::size_t offset, std::size_t size, char mark) { std::memset(bytes() + offset, mark, size); }
    // Reads the raw bytes as the struct, so values written by offset also check the layout the
    // model relies on.
    const IpCamSearchResult* result() const { return static_cast<const IpCamSearchResult*>(buffer_); }

private:
    char* bytes() { return static_cast<char*>(buffer_); }

    void* buffer_ = nullptr;
    // There is no destructor to give the buffer back; the fixture's TearDown does that by clearing
    // them all.
    int index_ = -1;
};

TEST_F(AutoSearchModelTest, AddsARowFromTheFieldsOfASharedResultBuffer) {
    ResultBuffer buffer;
    ASSERT_TRUE(buffer.acquired());
    // The offsets follow from the field sizes: 512 bytes of address, 4 of port, then three texts
    // of 32 bytes at 516, 548 and 580, and the state word at 612. The texts at 516 and 616 appear
    // in no cell.
    buffer.putText(0, "10.0.0.5 10.0.0.6");
    buffer.putWord(512, 8080);
    buffer.putText(516, "00:11:22:33:44:55");
    buffer.putText(548, "ONVIF");
    buffer.putText(580, "M1");
    buffer.putWord(612, 1002);
    buffer.putText(616, "unread");

    model.addSearchResult(buffer.result());
    // A null result is ignored without adding a row, so the count below stays at one.
    model.addSearchResult(nullptr);

    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(shown(0, 0), QVariant(1));
    EXPECT_EQ(shown(0, 1), QVariant("10.0.0.5 10.0.0.6"));
    EXPECT_EQ(shown(0, 2), QVariant(8080));
    EXPECT_EQ(shown(0, 3), QVariant("ONVIF"));
    EXPECT_EQ(shown(0, 4), QVariant("M1"));
    EXPECT_EQ(shown(0, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(AutoSearchModelTest, AnAddressWithoutItsZeroIsReadWithinItsField) {
    ResultBuffer buffer;
    ASSERT_TRUE(buffer.acquired());
    // Fills the address field to its last byte and leaves no zero in it, so a read that looked for
    // one would run on into the port.
    buffer.fill(0, 512, 'a');
    // Text right behind the field, in the port and the unread bytes, must not join the address.
    buffer.fill(512, 36, 'b');
    buffer.putText(548, "ONVIF");

    model.addSearchResult(buffer.result());

    // Exactly 512 characters: the b bytes cover 512 to 547 and end where the protocol starts, so
    // one of them in the text would mean that the read left its field.
    EXPECT_EQ(shown(0, Model::kAddressColumn), QVariant(QString(512, QLatin1Char('a'))));
    EXPECT_EQ(shown(0, Model::kProtocolColumn), QVariant("ONVIF"));
}

// Qt's tester in its fatal mode ends the program at its first complaint.
TEST(AutoSearchModelUnderTheFatalTester, TwentyRowsAddedSortedEveryWayAndRemovedOneByOne) {
    Model model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int camera = 0; camera < 20; ++camera) {
        // 7 and 20 share no factor, so the last part takes each value from 0 to 19 once but out of
        // order: 0, 7, 14, 1 and so on. Sorting by address then really has rows to move.
        const QByteArray address = "10.0.0." + QByteArray::number(camera * 7 % 20);
        const QByteArray protocol = camera % 3 == 0 ? "onvif" : "ONVIF";
        // The remainder is taken before 80 is added, so camera 10 gets 1050 and camera 11 gets
        // 147. Ports of different lengths are thus mixed.
        const IpCamSearchResult found = foundCamera(address.constData(), 80 + camera * 97 % 1000,
                                                    protocol.constData(), "M1", camera % 4 == 0 ? 1002 : 0);
        model.addSearchResult(&found);
    }
    for (int column = 0; column < Model::kColumnCount; ++column) {
        model.sort(column, Qt::AscendingOrder);
        model.sort(column, Qt::DescendingOrder);
    }
    while (model.rowCount() > 0) {
        // Half the row count is a valid row for any count above zero: 10 of 20 rows, and 0 for the
        // last one. The assertion also ends the loop if a removal is refused, which would
        // otherwise repeat for ever.
        ASSERT_TRUE(model.removeRows(model.rowCount() / 2, 1));
    }
}

} // namespace
} // namespace camerasearchtest
