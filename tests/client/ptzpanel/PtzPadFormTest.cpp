// The PTZ pad's form: places and sizes of its controls, their pictures, tab order and style sheets.
#include <QFile>

#include "PtzPadFixture.h"

namespace ptztest {
namespace {

// One control of the form: its object name, its rectangle within the container and the stem of its
// picture names, null for labels and lists, which have no button pictures.
struct Place {
    const char* name;
    QRect geometry;
    const char* picture;
};

// The cells touch without gaps. In the direction pad the columns start at 5, 37 and 64, as 5 + 32
// = 37 and 37 + 27 = 64, and the rows start at 38, 72 and 97. The lower button row starts at y
// 155.
const Place kPlaces[] = {
    {"btnUpLeft", {5, 38, 32, 34}, "ul"},      {"btnUp", {37, 38, 27, 34}, "up"},
    {"btnUpRight", {64, 38, 33, 34}, "ur"},    {"btnLeft", {5, 72, 32, 25}, "left"},
    {"labelPtzCh", {37, 72, 27, 25}, nullptr}, {"btnRight", {64, 72, 33, 25}, "right"},
    {"btnDownLeft", {5, 97, 32, 33}, "dl"},    {"btnDown", {37, 97, 27, 33}, "down"},
    {"btnDownRight", {64, 97, 33, 33}, "dr"},  {"labelPreset", {102, 46, 21, 21}, nullptr},
    {"cbxPreset", {123, 46, 98, 21}, nullptr}, {"labelGroup", {102, 74, 21, 21}, nullptr},
    {"cbxPresetGroup", {123, 74, 98, 21}, nullptr}, {"labelSpeed", {102, 101, 21, 21}, nullptr},
    {"cbxPanSpeed", {123, 101, 98, 21}, nullptr},   {"btnZoomIn", {0, 155, 39, 43}, "zoomin"},
    {"btnZoomOut", {39, 155, 37, 43}, "zoomout"},   {"btnFocusIn", {76, 155, 37, 43}, "focusin"},
    {"btnFocusOut", {113, 155, 37, 43}, "focusout"}, {"btnAutopan", {150, 155, 37, 43}, "autopan"},
    {"btnSetting", {187, 155, 37, 43}, "setup"},
};

class PtzPadForm : public PtzPadFixture {
protected:
    void SetUp() override {
        PtzPadFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(openPad());
        // The pad is shown so that its size and the geometry of its children are settled before
        // the tests read them.
        pad->show();
    }
};

TEST_F(PtzPadForm, EveryControlSitsAtItsPlaceInTheContainer) {
    EXPECT_EQ(pad->size(), QSize(517, 333));
    QWidget* background = pad->findChild<QWidget*>(QStringLiteral("widgetBK"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->height(), 228);
    EXPECT_EQ(container()->height(), 228);
    // The last button, btnSetting, ends at 187 + 37 = 224, so a narrower container would cut it
    // off.
    EXPECT_GE(container()->width(), 224);
    for (const Place& place : kPlaces) {
        // The lookup is done here and not through child(), which only records an EXPECT failure
        // and would let a null pointer reach the checks below.
        auto* control = pad->findChild<QWidget*>(QString::fromLatin1(place.name));
        ASSERT_NE(control, nullptr) << place.name;
        // A geometry is relative to the parent, so the rectangles in the table mean something only
        // if the container is the direct parent.
        EXPECT_EQ(control->parentWidget(), container()) << place.name;
        EXPECT_EQ(control->geometry(), place.geometry) << place.name;
    }
}

TEST_F(PtzPadForm, EachButtonHasItsFourPicturesAndTheFormsColons) {
    for (const Place& place : kPlaces) {
        if (place.picture == nullptr) {
            continue;
        }
        SCOPED_TRACE(place.name);
        const QString sheet = button(place.name)->styleSheet();
        for (const char* state : {"up", "on", "dw", "un"}) {
            // The stem and the state make the name: "ul" and "up" give ./images/PTZ/ul-up.png. The
            // path is relative, so the QFile check needs a working directory that contains images.
            const QString path = QStringLiteral("./images/PTZ/%1-%2.png").arg(place.picture, state);
            EXPECT_TRUE(sheet.contains(path)) << qPrintable(path);
            EXPECT_TRUE(QFile::exists(path)) << qPrintable(path);
        }
        // The direction buttons start at y 97 or above and the lower row at 155, so 150 separates
        // the two groups.
        const bool direction = place.geometry.y() < 150;
        // The two rows spell the disabled state differently, with one colon for directions and two
        // for the rest. Neither spelling contains the other, so each check sees only its own.
        EXPECT_EQ(sheet.contains("QPushButton:disabled"), direction);
        EXPECT_EQ(sheet.contains("QPushButton::disabled"), !direction);
        EXPECT_TRUE(button(place.name)->text().isEmpty());
        EXPECT_FALSE(button(place.name)->autoRepeat());
    }
    EXPECT_TRUE(button("btnAutopan")->isCheckable());
    EXPECT_TRUE(button("btnAutopan")->styleSheet().contains("QPushButton::checked"));
    for (const char* name : {"lump", "preset", "group", "speed", "background", "combox-up", "combox-on",
                             "combox-dw", "combox-un"}) {
        EXPECT_TRUE(QFile::exists(QStringLiteral("./images/PTZ/%1.png").arg(name))) << name;
    }
    EXPECT_FALSE(child<QLabel>("labelPreset")->pixmap().isNull());
}

TEST_F(PtzPadForm, TheTabOrderFollowsThePad) {
    const QStringList order = {"btnUpLeft",   "btnUp",      "btnUpRight", "btnLeft",        "btnRight",
                               "btnDownLeft", "btnDown",    "btnDownRight", "cbxPreset",   "cbxPresetGroup",
                               "cbxPanSpeed", "btnZoomIn",  "btnZoomOut", "btnFocusIn",     "btnFocusOut",
                               "btnAutopan",  "btnSetting"};
    QStringList chain;
    QWidget* first = button("btnUpLeft");
    QWidget* next = first;
    // The focus chain is a ring through the widgets of the window, so the walk ends when it is
    // back at the start. Names outside the expected list, such as labels, are skipped. Widgets
    // with Qt::NoFocus are in the chain too, which is why the lists appear in the order.
    do {
        if (order.contains(next->objectName())) {
            chain << next->objectName();
        }
        next = next->nextInFocusChain();
    } while (next != first);
    EXPECT_EQ(chain, order);
}

TEST_F(PtzPadForm, TheListsTakeNoFocusAndShowTheirEntries) {
    const struct {
        const char* name;
        int visible;
    } rows[] = {{"cbxPreset", 8}, {"cbxPresetGroup", 8}, {"cbxPanSpeed", 16}};
    for (const auto& row : rows) {
        // The group box is found as a QComboBox here although groups() asks for UiMultiComboBox,
        // because findChild also accepts derived classes.
        EXPECT_EQ(combo(row.name)->focusPolicy(), Qt::NoFocus) << row.name;
        EXPECT_EQ(combo(row.name)->maxVisibleItems(), row.visible) << row.name;
    }
    EXPECT_EQ(button("btnZoomOut")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(channelLabel()->indent(), 8);
}

} // namespace
} // namespace ptztest
