// The watermark result dialog offscreen over "DeviceList.txt" files in a working folder of its own (with the
// program folder's pictures): the rows, their icons, the large light and the fixed texts, as a table of files.
#include <gtest/gtest.h>

#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>

#include <unistd.h>

#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "export/UiWaterMarkDialog.h"

namespace exporttest {
namespace {

// Writes a result file, builds the dialog and compares what it shows with the expected rows of the
// case. The file must be in place before the dialog is constructed, since nothing later tells the
// dialog to read. The fixture makes its scratch folder the working directory of the process,
// because the pictures are named by relative paths, and goes back to the earlier one afterwards.
// Icons and light are recognised by their pixels, compared with the same pictures loaded by the
// test. The test of the fixed texts and sizes does without the fixture.
enum class Icon { None, Pass, Failed };

struct ShownRow {
    const char* text;
    Icon icon;
};

struct ResultFileCase {
    const char* name;
    // Null: no file at all.
    const char* file;
    // In list order and complete: a row made from a line that should be ignored fails the case by
    // its count.
    std::vector<ShownRow> rows;
    // One failure in the file is enough, even if a later result passes: TwoResultsOnOneRow ends
    // with the pass icon on its row and still expects the failed light.
    bool lightFailed;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in
// failure messages instead of the bytes of the struct.
void PrintTo(const ResultFileCase& resultCase, std::ostream* out) {
    *out << resultCase.name;
}

const char kPassPicture[] = "./images/Watermark/pass.png";
const char kFailedPicture[] = "./images/Watermark/failed.png";

// Loads through QIcon, as the list's icons are rendered, so that both sides are scaled alike and
// can be compared pixel by pixel.
QImage picture(const char* path, QSize size) {
    return QIcon(QString::fromLatin1(path)).pixmap(size).toImage();
}

// A working folder of its own for each test, where the pictures are those of the program folder.
class WaterMarkDialog : public ::testing::TestWithParam<ResultFileCase> {
protected:
    void SetUp() override {
        previous = QDir::currentPath();
        const QString images = QString::fromStdString(testsupport::programFolder() + "/images");
        // The link lets "./images/..." resolve inside the scratch folder once that is the working
        // directory.
        ASSERT_TRUE(QFile::link(images, QString::fromStdString(folder.file("images"))));
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path())));
        // Guards the comparisons of the tests: two missing pictures would both be null images and
        // so equal, and two identical ones could not tell a pass from a failure.
        ASSERT_FALSE(picture(kPassPicture, QSize(25, 25)).isNull());
        ASSERT_NE(picture(kPassPicture, QSize(25, 25)), picture(kFailedPicture, QSize(25, 25)));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    static Icon iconOf(const QListWidgetItem* item) {
        if (item->icon().isNull()) {
            return Icon::None;
        }
        const QImage shown = item->icon().pixmap(QSize(25, 25)).toImage();
        if (shown == picture(kPassPicture, QSize(25, 25))) {
            return Icon::Pass;
        }
        // An icon that matches neither picture also counts as None, so a case expecting Pass or
        // Failed fails on it.
        return shown == picture(kFailedPicture, QSize(25, 25)) ? Icon::Failed : Icon::None;
    }

    testsupport::ScratchFolder folder;
    QString previous;
};

TEST_P(WaterMarkDialog, ListsTheResultsOfTheFile) {
    const ResultFileCase& resultCase = GetParam();
    // A null text leaves the folder without the file, while the Empty case writes one of zero
    // length.
    if (resultCase.file != nullptr) {
        folder.write("DeviceList.txt", std::string(resultCase.file));
    }
    UiWaterMarkDialog dialog;
    const auto* list = dialog.findChild<QListWidget*>("listWidget");
    ASSERT_NE(list, nullptr);
    // Fatal on purpose: the loop uses one index for both lists, and a longer list widget would
    // read past the end of the expected rows.
    ASSERT_EQ(list->count(), static_cast<int>(resultCase.rows.size()));
    for (int row = 0; row < list->count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->item(row)->text(), QString::fromUtf8(resultCase.rows[row].text));
        EXPECT_EQ(iconOf(list->item(row)), resultCase.rows[row].icon);
    }
    const QLabel* light = dialog.findChild<QLabel*>("iconLabel");
    ASSERT_NE(light, nullptr);
    const QImage lightShown = light->pixmap().toImage();
    // Loaded without a size, so the label has to hold the picture at its full size, unlike the 25
    // by 25 icons of the rows.
    EXPECT_EQ(lightShown, QPixmap(resultCase.lightFailed ? kFailedPicture : kPassPicture).toImage());
    EXPECT_EQ(dialog.findChild<QLabel*>("acurateRatioLabel")->text(), "100 %");
}

// NVR and Camera lines each add a row, and a Watermark line appends its result to the last row:
// "Camera c1" then "Watermark failed" gives "c1 : failed". A result before the first row changes
// neither list nor light, and of "NVR n1 extra fields" only n1 is shown.
INSTANTIATE_TEST_SUITE_P(
    ResultFiles, WaterMarkDialog,
    ::testing::Values(
        ResultFileCase{"Missing", nullptr, {}, false}, ResultFileCase{"Empty", "", {}, false},
        ResultFileCase{"FailedThenPassed",
                       "NVR n1\nCamera c1\nWatermark failed\nCamera c2\nWatermark success\n",
                       {{"n1", Icon::None}, {"c1 : failed", Icon::Failed}, {"c2 : success", Icon::Pass}},
                       true},
        ResultFileCase{"AllPassed", "NVR n1\nCamera c1\nWatermark success\n",
                       {{"n1", Icon::None}, {"c1 : success", Icon::Pass}}, false},
        ResultFileCase{"TwoResultsOnOneRow", "Camera c1\nWatermark failed\nWatermark success\n",
                       {{"c1 : failed : success", Icon::Pass}}, true},
        ResultFileCase{"OtherCasesAndLeadingBlanksAreIgnored",
                       "Camera c1\nwatermark failed\nCAMERA c2\n Camera c3\nWATERMARK failed\n\tNVR n2\n",
                       {{"c1", Icon::None}},
                       false},
        ResultFileCase{"ALineWithoutValueOrARowIsIgnored", "Watermark failed\nCamera\nNVR n1 extra fields\n",
                       {{"n1", Icon::None}}, false},
        ResultFileCase{"CrLfLineEnds", "NVR n1\r\n\r\nCamera c1\r\nWatermark failed\r\n",
                       {{"n1", Icon::None}, {"c1 : failed", Icon::Failed}}, true},
        ResultFileCase{"BinaryBytes", "\x01\x02\xff\xfe\nCamera\n", {}, false}),
    [](const ::testing::TestParamInfo<ResultFileCase>& info) { return std::string(info.param.name); });

TEST(WaterMarkDialogForm, HasItsTitleSizesAndHelpText) {
    UiWaterMarkDialog dialog;
    EXPECT_EQ(dialog.objectName(), "UiWaterMarkDialog");
    EXPECT_EQ(dialog.windowTitle(), "WaterMrak");
    EXPECT_EQ(dialog.size(), QSize(433, 490));
    EXPECT_EQ(dialog.minimumSize(), QSize(400, 450));
    EXPECT_EQ(dialog.findChild<QGroupBox*>("groupBox")->title(), "Acurate Ratio ");
    EXPECT_EQ(dialog.findChild<QListWidget*>("listWidget")->iconSize(), QSize(25, 25));
    EXPECT_EQ(dialog.findChild<QListWidget*>("listWidget")->focusPolicy(), Qt::NoFocus);
    // Compares only the beginning of the help text, including its two leading line breaks.
    EXPECT_TRUE(dialog.findChild<QLabel*>("textLabel")->text().startsWith(
        "\n\nThis light indicates watermark verifaicetion pass or fail \n\nPASS: green light"));
}

} // namespace
} // namespace exporttest
